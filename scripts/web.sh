#!/usr/bin/env bash
# Builds the web version of the game into build-web/ (the finished site in build-web/site/) and
# serves it with the score server at http://127.0.0.1:8080/. scripts/web.sh --build only builds.
# The asset pack and the server come from the native build in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build_only=0
case "${1:-}" in
    --build) build_only=1 ;;
    "") ;;
    -h|--help)
        echo "usage: scripts/web.sh [--build]"
        echo "Builds the web version into build-web/site/ and serves it at http://127.0.0.1:8080/;"
        echo "with --build it only builds."
        exit 0 ;;
    *) echo "web.sh: unknown option $1" >&2; echo "usage: scripts/web.sh [--build]" >&2; exit 2 ;;
esac
scripts/setup.sh >&2
# Emscripten's tools need Debian's JavaScript modules even when another node comes first.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The native tree, configured as scripts/build.sh does, gives the asset pack and the score server.
source scripts/trees.sh
tree_options build
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
[ -f build/CMakeCache.txt ] ||
    cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tree_opts[@]}" >&2
cmake --build build --parallel "$(nproc)" --target assets tumbleport-server >&2

scripts/web_libraries.sh build-web/libraries
prefix=$root/build-web/libraries/prefix
if [ ! -f build-web/cmake/CMakeCache.txt ]; then
    PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig emcmake cmake -S . -B build-web/cmake \
        "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DTP_WERROR=ON \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DTP_ASSET_PACK="$root/build/assets" -DTP_WEB_SITE="$root/build-web/site" >&2
fi
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig cmake --build build-web/cmake --parallel "$(nproc)" \
    --target web_site >&2
echo "web.sh: the site is in build-web/site" >&2
[ $build_only = 1 ] && exit 0

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
echo "web.sh: serving the game at http://127.0.0.1:8080/ (Ctrl+C stops)"
build/server/tumbleport-server --listen 127.0.0.1 --port 8080 --db "$data/scores.sqlite" \
    --web build-web/site
