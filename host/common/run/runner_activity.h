#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game_sections.h"
#include "online/NativeActivity.h"

namespace hostcommon {
class UrlFetcher;
}

namespace headless {

// The activity of a headless run: it offers every method the game calls on its Java activity,
// records each call for the dump, and remembers what each numbered request asked for, so the
// script can answer it. Given a score server (--server), it also fetches every request from it:
// the answer (the body; for a web view the page's answer text; the empty text on any failure)
// reaches the game at the start of the next frame, in the order of the requests, so a run stays
// repeatable.
class RunnerActivity : public NativeActivity {
  public:
    using Request = AskedRequest;

    explicit RunnerActivity(bool fetchFromServer = false);
    ~RunnerActivity() override;

    // The calls since the previous take, as a JSON array of {"method", "args"} objects.
    std::string takeCallsJson();
    // What request `id` asked for; null when it is unknown or was answered.
    const Request* request(int32_t id) const;
    // Request `id` was answered: forgets it, so a long run keeps only the waiting ones.
    void forget(int32_t id) { requests_.erase(id); }

  private:
    void offer(const std::string& name, const std::string& signature);
    void deliverFetches();

    std::vector<std::string> calls_;  // each a JSON object
    std::map<int32_t, Request> requests_;
    std::unique_ptr<hostcommon::UrlFetcher> fetcher_;  // with a server only
    std::map<uint64_t, int32_t> fetches_;              // request id by the fetcher's ticket
};

}  // namespace headless
