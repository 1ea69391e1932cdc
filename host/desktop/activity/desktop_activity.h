#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "activity_overlay.h"
#include "online/NativeActivity.h"
#include "url_fetcher.h"

namespace desktop {

// The desktop program's stand-in for the phone's activity: every method the game calls on its
// Java activity, by the same names and signatures, done natively. URLs are fetched on worker
// threads and every answer (the body, or the empty text on any failure) reaches the game on the
// engine thread at the start of a frame. The web view is a panel with the page's text, a
// vibration a short shake of the running scene; the store pages give a short notice. The
// advertising banner's calls are logged and draw nothing, unless the ad slot is shown. While it
// lives it is the Java bridge's runtime.
class DesktopActivity : public NativeActivity {
  public:
    explicit DesktopActivity(
        std::chrono::milliseconds fetchTimeout = hostcommon::UrlFetcher::kDefaultTimeout);
    ~DesktopActivity() override;

    ActivityOverlay& overlay() { return overlay_; }
    // Whether a banner call draws a placeholder where the banner would stand (off by default).
    void showAdSlot(bool shown) { adSlot_ = shown; }
    // Requests whose answer has not reached the game yet.
    size_t unanswered() const { return requests_.size(); }

    struct Request {
        int32_t requestId;
        bool webView;
        std::string url;
    };
    // The request of `requestId` while its answer has not reached the game; null otherwise.
    const Request* request(int32_t requestId) const;
    // `observer` sees every answer just before it reaches the game, as the game gets it.
    void observeAnswers(std::function<void(int32_t requestId, const std::string& text)> observer) {
        answerObserver_ = std::move(observer);
    }

  private:
    void defineMethods();
    void fetch(const std::vector<JavaArgument>& args, bool webView);
    void banner(const char* method, bool visible);
    void frame();

    hostcommon::UrlFetcher fetcher_;
    std::map<uint64_t, Request> requests_;  // by the fetcher's ticket
    uint64_t webViewTicket_ = 0;            // the fetch of the panel that is open
    size_t saveProblemsShown_ = 0;          // of the store's saveProblems()
    bool adSlot_ = false;
    std::function<void(int32_t, const std::string&)> answerObserver_;
    ActivityOverlay overlay_;
};

}  // namespace desktop
