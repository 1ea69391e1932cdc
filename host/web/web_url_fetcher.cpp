// The runner's URL fetcher in the browser: each fetch is a synchronous request, so a scripted
// run that waits for an answer gets it before its next frame, as the native runner does.
#include <cstdlib>

#include "browser.h"
#include "url_fetcher.h"

namespace hostcommon {

UrlFetcher::UrlFetcher(std::chrono::milliseconds timeout) : timeout_(timeout) {}

UrlFetcher::~UrlFetcher() = default;

uint64_t UrlFetcher::fetch(const std::string& url) {
    uint64_t ticket = nextTicket_++;
    char* body = tp_js_fetch_now(url.c_str());
    std::string text = body;
    std::free(body);
    if (text.size() > kMaxBody) text.clear();
    results_.push_back({ticket, std::move(text)});
    ++outstanding_;
    return ticket;
}

std::vector<UrlFetcher::Result> UrlFetcher::takeResults() {
    outstanding_ -= results_.size();
    return std::exchange(results_, {});
}

size_t UrlFetcher::outstanding() const {
    return outstanding_;
}

}  // namespace hostcommon
