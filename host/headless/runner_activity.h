#pragma once

#include <map>
#include <string>
#include <vector>

#include "online/NativeActivity.h"

namespace headless {

// The activity of a headless run: it offers every method the game calls on its Java activity,
// records each call for the dump, and remembers what each numbered request asked for, so the
// script can answer it.
class RunnerActivity : public NativeActivity {
  public:
    struct Request {
        std::string url;
        bool webView = false;
    };

    RunnerActivity();
    ~RunnerActivity() override;

    // The calls since the previous take, as a JSON array of {"method", "args"} objects.
    std::string takeCallsJson();
    // What request `id` asked for; null when it is unknown.
    const Request* request(int32_t id) const;

  private:
    void offer(const std::string& name, const std::string& signature);

    std::vector<std::string> calls_;  // each a JSON object
    std::map<int32_t, Request> requests_;
};

}  // namespace headless
