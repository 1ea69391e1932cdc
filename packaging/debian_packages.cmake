# The Debian packages, made by cpack (see scripts/package.sh): one per install component. The
# shared libraries the programs link are turned into dependencies by dpkg-shlibdeps; only what
# they load at run time without linking it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tumbleport)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${TP_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TP_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TP_MAINTAINER}")

set(CPACK_DEBIAN_GAME_PACKAGE_NAME tumbleport)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The texts are drawn with these fonts (CJK and Korean ones for those languages), and SDL opens
# the OpenGL library by name.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
    "fonts-dejavu-core, fonts-droid-fallback | fonts-noto-cjk, fonts-nanum, libgl1 | libgles2")
set(CPACK_COMPONENT_GAME_DESCRIPTION "arcade game: steer a shuttle up through streets of obstacles
Every swipe moves a small shuttle one cell up through an endless stack of
streets, past sliding meteors, brittle ice, walls with doors, flashing beams,
teleporting stones and closing traps, while a drill rises from below. Between
rounds a space-station lobby reports to a score server, which the game runs on
its own unless told to use another.
.
The package holds the desktop program, tumbleport, and the headless runner,
tumbleport-headless, which plays scripted sessions without a window and prints
state dumps.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME tumbleport-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "score server of the tumbleport arcade game
Answers the game's online requests (joining, station reports, the start and
rank pages) and keeps members and rounds in an SQLite file or, for several
servers behind nginx, a shared PostgreSQL database.
.
The package holds the server, a systemd unit that runs it sandboxed as a
dynamic user, and an example nginx site.")

include(CPack)
