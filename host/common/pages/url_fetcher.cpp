/*
 * Runs each fetch as a blocking libcurl transfer on its own thread. A worker puts its body into
 * results_ under mutex_ and then sets its done flag; the owner's thread swaps the results out and
 * joins the flagged threads. The ticket counter and outstanding_ belong to the owner's thread and
 * are used without the lock. The atomic stopping_ ends running transfers when the fetcher is
 * destroyed.
 */
#include "url_fetcher.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/log.h"

namespace hostcommon {
namespace {

struct Transfer {
    std::string body;
    bool tooLarge = false;
    const std::atomic<bool>* stopping = nullptr;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Tested before appending, so the body never grows past the limit; exactly kMaxBody bytes
    // still pass.
    if (t->body.size() + n > UrlFetcher::kMaxBody) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stopping->load() ? 1 : 0;  // non-zero aborts
}

// The body, or nothing on any failure. The address is never logged: it holds the server's.
std::string get(const std::string& url, std::chrono::milliseconds timeout,
                const std::atomic<bool>& stopping) {
    CURL* curl = curl_easy_init();
    if (!curl) return {};
    Transfer transfer;
    transfer.stopping = &stopping;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeout.count()));
    // Keeps libcurl from using signals for time-outs, which do not mix with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // libcurl calls the progress function only with this switched off, and that function is what
    // notices `stopping`.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        // A transfer aborted by the destructor is no failure worth logging.
        if (!stopping.load())
            eng::log::linef("desktop activity: fetch failed (%s)",
                            transfer.tooLarge ? "answer too large" : curl_easy_strerror(code));
        return {};
    }
    if (status >= 400) {
        eng::log::linef("desktop activity: fetch failed (HTTP status %ld)", status);
        return {};
    }
    return transfer.body;
}

}  // namespace

UrlFetcher::UrlFetcher(std::chrono::milliseconds timeout) : timeout_(timeout) {
    static std::once_flag curlReady;
    // Global setup runs once for all fetchers, before a worker thread of theirs can use libcurl.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

UrlFetcher::~UrlFetcher() {
    stopping_ = true;
    for (auto& w : workers_) w.thread.join();
}

uint64_t UrlFetcher::fetch(const std::string& url) {
    joinFinished();
    uint64_t ticket = nextTicket_++;
    ++outstanding_;
    // A list keeps its elements in place, so the pointer given to the thread stays valid while
    // other workers come and go.
    Worker& worker = workers_.emplace_back();
    worker.thread = std::thread(&UrlFetcher::run, this, ticket, url, &worker);
    return ticket;
}

void UrlFetcher::run(uint64_t ticket, std::string url, Worker* worker) {
    std::string body = get(url, timeout_, stopping_);
    {
        std::lock_guard lock(mutex_);
        results_.push_back({ticket, std::move(body)});
    }
    // Must stay the last use of `worker`: once the flag is set, the owner may join the thread and
    // erase the entry.
    worker->done = true;
}

std::vector<UrlFetcher::Result> UrlFetcher::takeResults() {
    std::vector<Result> taken;
    {
        std::lock_guard lock(mutex_);
        taken.swap(results_);
    }
    // Failed fetches count too, since they also leave a result. A thread whose flag is not yet set
    // is joined by a later call.
    outstanding_ -= taken.size();
    joinFinished();
    return taken;
}

size_t UrlFetcher::outstanding() const {
    return outstanding_;
}

void UrlFetcher::joinFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace hostcommon
