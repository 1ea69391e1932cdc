#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "http/http_types.h"
#include "http/metrics.h"
#include "storage/storage.h"

namespace tpserver {

// The server's paths, one function each: the five the game requests, the JSON views for tools,
// the flag pictures the pages show, the operators' health and metrics, and the web site when
// one is served. A request whose command does not decode, decipher or parse gets 400 with an
// empty body; a storage fault that leaves nothing to answer gets 503.
class Routes {
  public:
    // Takes a route's answer, on whichever thread it is ready.
    using Answer = std::function<void(HttpResponse)>;
    struct Route {
        const char* name;   // for the metrics
        bool game;          // a path the game requests: GET only
        // Waits for storage: never on a connection thread (a storage worker runs it, or the
        // storage's own thread calls back with what `start` began).
        bool needsStorage;
        // Its answers may be read by a page of any origin (the web game's server= parameter):
        // the protocol carries no credentials, and no cookies are set.
        bool anyOrigin;
        void (Routes::*handler)(const HttpRequest&, HttpResponse&);
        // The same answer without blocking, when the storage can store it so; null for none.
        void (Routes::*start)(const HttpRequest&, Answer) = nullptr;
    };

    // `webDir`: the folder of the web site served besides the paths; empty for none.
    Routes(Storage& storage, std::string key, Metrics& metrics, std::string webDir)
        : storage_(storage), key_(std::move(key)), metrics_(metrics), webDir_(std::move(webDir)) {}

    // The route of `path`; nothing for any other path (a file of the web site, or unknown).
    const Route* find(std::string_view path) const;
    void answer(const Route& route, const HttpRequest& req, HttpResponse& res) {
        (this->*route.handler)(req, res);
    }
    // Whether `start` answers `route` without blocking the calling thread.
    bool startsWithoutBlocking(const Route& route) const {
        return route.start && storage_.arrivesAsync();
    }
    // Starts the answer of `route`; `answer` is called once, maybe before this returns, maybe
    // on a storage thread.
    void start(const Route& route, const HttpRequest& req, Answer answer) {
        (this->*route.start)(req, std::move(answer));
    }
    // A file of the web site, or 404.
    void file(const HttpRequest& req, HttpResponse& res);

  private:
    void join(const HttpRequest& req, HttpResponse& res);
    void getID(const HttpRequest& req, HttpResponse& res);
    void communication(const HttpRequest& req, HttpResponse& res);
    void startCommunication(const HttpRequest& req, Answer answer);
    void startView(const HttpRequest& req, HttpResponse& res);
    void rankView(const HttpRequest& req, HttpResponse& res);
    void apiRanking(const HttpRequest& req, HttpResponse& res);
    void apiUnlimited(const HttpRequest& req, HttpResponse& res);
    void flag(const HttpRequest& req, HttpResponse& res);
    void healthz(const HttpRequest& req, HttpResponse& res);
    void metrics(const HttpRequest& req, HttpResponse& res);
    void home(const HttpRequest& req, HttpResponse& res);

    // Whether a storage call succeeded; answers 503 and counts the fault when it did not.
    template <class T>
    bool stored(const Stored<T>& result, HttpResponse& res);

    // What a communication request reports; nothing, with 400 answered, when it is malformed.
    struct Arrival {
        int64_t member;
        int32_t station, round;
    };
    std::optional<Arrival> arrival(const HttpRequest& req, HttpResponse& res);
    void answerArrival(int32_t station, const Stored<std::optional<StationPlace>>& place,
                       HttpResponse& res);

    Storage& storage_;
    std::string key_;
    Metrics& metrics_;
    std::string webDir_;

  public:
    // Set by the front end: the log lines dropped so far, for the metrics.
    std::function<uint64_t()> droppedLogLines;
};

}  // namespace tpserver
