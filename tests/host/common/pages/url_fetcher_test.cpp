/*
 * Runs UrlFetcher against a loopback HTTP server and checks the text that comes back for good
 * replies, error statuses, slow or oversized bodies and unusable addresses. fetch returns a ticket
 * straight away, and takeResults is polled until enough results are in. The ticket ties a result
 * to its request, so the order in which fetches finish does not matter. A second test destroys a
 * fetcher while its reply is still pending.
 */
#include "url_fetcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "loopback_http_server.h"

using namespace std::chrono_literals;
using hostcommon::test::LoopbackHttpServer;
using hostcommon::UrlFetcher;

namespace {

// Takes results until `count` have come (or a generous limit passes, to fail rather than hang).
std::vector<UrlFetcher::Result> waitForResults(UrlFetcher& fetcher, size_t count) {
    std::vector<UrlFetcher::Result> all;
    // 15000 rounds with a 2ms sleep allow at least 30 seconds. After that the short list goes back
    // to the caller, whose size check fails.
    for (int i = 0; i < 15000 && all.size() < count; ++i) {
        for (auto& r : fetcher.takeResults()) all.push_back(std::move(r));
        if (all.size() < count) std::this_thread::sleep_for(2ms);
    }
    return all;
}

LoopbackHttpServer::Reply route(const std::string& path) {
    if (path == "/page") return {200, "\xE3\x83\xA9\xE3\x83\xB3\xE3\x82\xAF=1&x=\xF0\x9F\x9A\x80"};
    if (path == "/empty") return {200, ""};
    if (path == "/missing") return {404, "not here"};
    if (path == "/broken") return {500, "error page"};
    if (path == "/slow") return {200, "too late", 5s};
    // One byte over the limit, the smallest body that must be refused.
    if (path == "/huge") return {200, std::string(UrlFetcher::kMaxBody + 1, 'x')};
    return {200, "path " + path};
}

TEST(UrlFetcherTest, GivesTheBodyOrTheEmptyTextOnAnyFailure) {
    LoopbackHttpServer server(route);
    UrlFetcher fetcher(300ms);
    const std::string base = server.baseUrl();
    const std::pair<std::string, std::string> cases[] = {
        {base + "page", "\xE3\x83\xA9\xE3\x83\xB3\xE3\x82\xAF=1&x=\xF0\x9F\x9A\x80"},
        {base + "android_getID.php?cmd=ab+c/d==", "path /android_getID.php?cmd=ab+c/d=="},
        {base + "empty", ""},
        {base + "missing", ""},
        {base + "broken", ""},
        {base + "slow", ""},
        {base + "huge", ""},
        {"http://127.0.0.1:1/", ""},   // nothing listens there
        {"file:///etc/hostname", ""},  // only http and https are fetched
        {"not a url", ""},
    };
    std::map<uint64_t, std::string> expected;
    // Expected bodies are keyed by ticket because results may arrive in another order than the
    // requests.
    for (const auto& [url, body] : cases) expected[fetcher.fetch(url)] = body;
    EXPECT_EQ(fetcher.outstanding(), std::size(cases));
    auto results = waitForResults(fetcher, std::size(cases));
    ASSERT_EQ(results.size(), std::size(cases));
    for (const auto& r : results) {
        SCOPED_TRACE(r.ticket);
        EXPECT_EQ(r.body, expected.at(r.ticket));
    }
    EXPECT_EQ(fetcher.outstanding(), 0u);
}

TEST(UrlFetcherTest, StoppingAbandonsFetchesThatAreStillRunning) {
    LoopbackHttpServer server(route);
    {
        UrlFetcher fetcher;
        fetcher.fetch(server.baseUrl() + "slow");
        // Waits until the server has seen the request, so the fetcher is destroyed with a fetch
        // truly in progress.
        for (int i = 0; i < 5000 && server.paths().empty(); ++i) std::this_thread::sleep_for(1ms);
        ASSERT_EQ(server.paths().size(), 1u);
    }  // returns once the worker saw the stop, well before the server answers
}

}  // namespace
