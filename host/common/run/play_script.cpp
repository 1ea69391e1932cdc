/*
 * Plays one script: builds the runner and the game, runs the commands, tears both down, then
 * closes the store and works out the status.
 */
#include "play_script.h"

#include <climits>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/store.h"

namespace headless {

int playScript(const GameOptions& options, const std::vector<Command>& commands,
               std::ostream& dumps, SaveProblemReporter& saving, const PlayMarks& marks) {
    eng::log::setEcho(false);
    int status = 0;
    {
        Runner runner;
        if (marks.firstFrame) runner.onFirstFrame(marks.firstFrame);
        GameHost game(options);
        game.addTo(runner);
        if (marks.gameBuilt) marks.gameBuilt();
        auto& scheduler = eng::Director::instance().scheduler();
        // The highest priority value places the report after the frame's other callbacks.
        scheduler.scheduleUpdate(&saving, INT_MAX, [&saving](float) { saving.report(); });
        status = runner.run(commands, dumps);
        if (marks.scriptEnd) marks.scriptEnd();
        scheduler.unscheduleUpdate(&saving);
    }
    eng::KeyValueStore::instance().close();
    // Tells of failures that came after the last frame, including those from closing the store.
    saving.report();
    return status == 0 && saving.anyFailed() ? 1 : status;
}

}  // namespace headless
