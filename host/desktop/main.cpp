// tumbleport: the desktop program. Opens a window and runs the game's application in it, with
// the native activity standing in for the phone's; see --help for the options.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "app/DBClass.h"
#include "autopilot.h"
#include "desktop_activity.h"
#include "desktop_app.h"
#include "embedded_server.h"
#include "engine/director.h"
#include "engine/store.h"
#include "lifecycle.h"
#include "online/ServerSettings.h"
#include "options.h"
#include "preview/field_preview.h"
#include "profile.h"
#include "project_version.h"
#include "session_recorder.h"

namespace {

// SDL would fall back on another video driver without a display server; a driver the user
// names is theirs to choose.
bool displayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    desktop::ParsedOptions parsed =
        desktop::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::cout << desktop::usageText();
        return 0;
    }
    if (parsed.version) {
        std::cout << "tumbleport " TP_VERSION_TEXT "\n";
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "tumbleport: " << parsed.error << "\n" << desktop::usageText();
        return 2;
    }
    if (!parsed.warning.empty()) std::cerr << "tumbleport: warning: " << parsed.warning << "\n";
    if (!displayNamed()) {
        std::cerr << "tumbleport: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; "
                     "build/host/headless/tumbleport-headless runs the game without a window "
                     "(--help lists its options)\n";
        return 1;
    }
    // A demo on a machine where nobody has played yet would wait on the options screen for a
    // nickname: it plays in a folder of its own instead, leaving the player's untouched.
    std::unique_ptr<bot::TemporaryProfile> demoData;
    if (parsed.options.bot && parsed.options.dataDir.empty() &&
        !bot::storesNickname(eng::KeyValueStore::defaultPath())) {
        demoData = std::make_unique<bot::TemporaryProfile>();
        if (demoData->path().empty()) {
            std::cerr << "tumbleport: cannot make a temporary data folder\n";
            return 1;
        }
        parsed.options.dataDir = demoData->path();
        std::cerr << "tumbleport: --bot: no nickname is stored yet, so the demo plays in a "
                     "temporary data folder with the bot's profile; your own is left alone\n";
    }
    // Without --seed the clock gives one, known from here on, so a recording can name it.
    if (!parsed.options.seed) parsed.options.seed = long(std::time(nullptr));
    std::unique_ptr<desktop::SessionRecorder> recorder;
    if (!parsed.options.recordFile.empty() &&
        !(recorder = desktop::SessionRecorder::create(parsed.options.recordFile))) {
        std::cerr << "tumbleport: --record: cannot write " << parsed.options.recordFile << ": "
                  << std::strerror(errno) << "\n";
        return 1;
    }
    // The game talks to the server that --server (or TUMBLEPORT_SERVER_URL) names, or else to
    // one of its own, in-process, keeping its database beside the game's store.
    std::unique_ptr<tpserver::ScoreServer> scoreServer;
    const char* serverFromEnv = std::getenv("TUMBLEPORT_SERVER_URL");
    if (!parsed.options.serverUrl.empty()) {
        ServerSettings::setBaseAddress(parsed.options.serverUrl);
    } else if (!serverFromEnv || !*serverFromEnv) {
        std::filesystem::path dataDir = parsed.options.dataDir.empty()
                                            ? eng::KeyValueStore::defaultPath().parent_path()
                                            : std::filesystem::path(parsed.options.dataDir);
        scoreServer = hostcommon::startEmbeddedServer(dataDir.string());
    }
    DBClass::setRandomSeed(parsed.options.seed);
    // The application opens on the title, unless the command line asks for another screen, a
    // round at once or the field preview.
    const desktop::Options& options = parsed.options;
    if (options.previewRound)
        GameApplication::setFirstSceneFactory([&options] {
            return desktop::FieldPreview::scene(options.previewRound, options.previewMode,
                                                options.previewMoves);
        });
    else if (auto start = GameApplication::startSceneNamed(options.startScene))
        GameApplication::setFirstSceneFactory(start);

    GameApplication game;
    desktop::lifecycle().didEnterBackground = [&game] {
        desktop::SessionRecorder::note("background");
        game.applicationDidEnterBackground();
    };
    desktop::lifecycle().willEnterForeground = [&game] {
        desktop::SessionRecorder::note("foreground");
        game.applicationWillEnterForeground();
    };

    std::unique_ptr<desktop::DesktopActivity> activity;
    desktop::DesktopApp app(parsed.options);
    bool started = app.start([&]() -> eng::Ptr<eng::Scene> {
        if (recorder) recorder->start(options);
        activity = std::make_unique<desktop::DesktopActivity>();
        if (recorder) recorder->listenTo(*activity);
        activity->showAdSlot(options.adSlot);
        DBClass* store = DBClass::sharedInstance();
        if (options.mode) store->playMode = options.mode;
        if (options.round) store->setRound(options.round);
        game.applicationDidFinishLaunching();
        return nullptr;
    });
    std::unique_ptr<bot::Autopilot> autopilot;
    if (options.bot) {
        autopilot = std::make_unique<bot::Autopilot>();
        app.setBeforeStep([&autopilot] { autopilot->beforeFrame(); });
    }
    if (!started) {
        std::cerr << "tumbleport: cannot start (is there a display?)\n";
        return 1;
    }
    int status = app.run();
    if (recorder && !recorder->finish(*activity)) status = 1;
    eng::Director::instance().end();
    activity.reset();
    DBClass::purgeSharedInstance();
    scoreServer.reset();  // its database may lie in the demo's folder
    return status;
}
