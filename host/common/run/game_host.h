#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameApplication.h"
#include "runner.h"
#include "runner_activity.h"

namespace headless {

struct GameOptions {
    std::optional<long> seed;
    std::string dataDir;
    std::string language;
    std::string startScene;        // empty: start as the application does
    int mode = 0;                  // 0: leave the store's play mode alone
    int round = 0;                 // 0: leave the round alone
    std::string serverUrl;         // empty: the script answers every request
    std::vector<Command> presets;  // persisted keys written before the game starts, as "set"
};

// Fills what `options` leave open from a script's header (options given by hand win); the
// header's language is taken as written, for the caller to check.
void applyHeader(const ScriptHeader& header, GameOptions& options);

// The game running without a window: the application object launched with the runner's
// activity, and the dump sections and script commands that look into it and answer it.
class GameHost {
  public:
    // Why `scene` cannot be started, or empty when it can.
    static std::string checkStartScene(const std::string& scene);

    explicit GameHost(const GameOptions& options);
    ~GameHost();
    void addTo(Runner& runner);

    // Answers pending request `id` with `text`, as the activity would (a web view's answer or a
    // fetched body).
    void answer(int32_t id, const std::string& text);
    RunnerActivity& activity() { return activity_; }

  private:
    void answerOldest(const std::string& text);
    void deliverQueuedAnswers();

    // "answer-to" answers, delivered as the desktop's activity delivers them: first of the next
    // frame's callbacks.
    std::vector<std::pair<int32_t, std::string>> queuedAnswers_;

    RunnerActivity activity_;
    GameApplication application_;
};

}  // namespace headless
