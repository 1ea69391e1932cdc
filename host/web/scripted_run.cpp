#include "scripted_run.h"

#include <emscripten.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "app/MyLocal.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "game_host.h"
#include "online/BVScore.h"
#include "online/JNIBridge.h"
#include "online/URLDelegator.h"
#include "play_script.h"
#include "save_problems.h"
#include "script.h"
#include "temporary_folder.h"

namespace web {
namespace {

// What a run leaves behind in the program, so that the next one starts as a fresh program does.
void forgetRun() {
    BVScore::purgeSharedObject();
    URLDelegator::purgeInstance();
    JNIBridge::purgeInstance();
    eng::Director::resetInstance();
    // A new recorder at the volumes a program starts with, without the calls that set them.
    eng::audio().setEffectsVolume(1);
    eng::audio().setMusicVolume(1);
    eng::audio().setBackend(nullptr);
    eng::recordingAudio()->takeCalls();
    eng::log::clear();
}

ScriptedResult failure(std::string why) {
    ScriptedResult result;
    result.error = std::move(why);
    return result;
}

ScriptedResult runOnce(const PageOptions& page) {
    ScriptedResult result;
    std::ifstream file(page.scriptFile);
    if (!file) return failure("cannot read " + page.scriptName);
    headless::ParseResult script = headless::parseScript(file);
    if (!script.error.empty()) return failure(page.scriptName + ": " + script.error);

    // The page's parameters win over the script's header, as the runner's options do.
    headless::GameOptions options;
    options.seed = page.seed;
    options.startScene = page.startScene;
    options.mode = page.mode;
    options.round = page.round;
    options.serverUrl = page.serverUrl;
    headless::applyHeader(script.header, options);
    if (!options.language.empty() && !MyLocal::holdsLanguage(options.language))
        options.language = "en";
    if (std::string why = headless::GameHost::checkStartScene(options.startScene);
        !options.startScene.empty() && !why.empty())
        return failure(page.scriptName + ": start: " + why);

    // A scripted run never touches the player's saved progress.
    headless::TemporaryFolder data("tumbleport-");
    if (data.path().empty()) return failure("cannot make a temporary data folder");
    options.dataDir = data.path();

    std::ostringstream out, problems;
    double firstFrameDone = 0;
    // As in the runner, a run whose changes could not be saved did not do what it was asked.
    headless::SaveProblemReporter saving("tumbleport", problems);
    headless::PlayMarks marks;
    marks.firstFrame = [&firstFrameDone] { firstFrameDone = emscripten_get_now(); };
    // As the runner's --end-clock: the game's teardown is not part of the run's time.
    marks.scriptEnd = [&] {
        if (firstFrameDone > 0) result.runMillis.push_back(emscripten_get_now() - firstFrameDone);
    };
    int status = headless::playScript(options, script.commands, out, saving, marks);
    result.dumps = out.str();
    if (saving.anyFailed()) {
        std::string told = problems.str();
        result.error = told.substr(0, told.find('\n')).substr(std::string("tumbleport: ").size());
    } else if (status != 0) {
        result.error = "the run failed";
    }
    return result;
}

}  // namespace

ScriptedResult runScript(const PageOptions& page) {
    ScriptedResult result = runOnce(page);
    for (int i = 1; i < page.repeat && result.error.empty(); ++i) {
        forgetRun();
        ScriptedResult next = runOnce(page);
        next.runMillis.insert(next.runMillis.begin(), result.runMillis.begin(),
                              result.runMillis.end());
        result = std::move(next);
    }
    return result;
}

}  // namespace web
