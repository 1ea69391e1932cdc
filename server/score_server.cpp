#include "score_server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>
#include <thread>

#include "online/ServerSettings.h"
#include "routes.h"
#include "storage/storage.h"

namespace tpserver {
namespace {

// Each worker serves one connection at a time, kept alive between requests.
constexpr size_t kWorkers = 32;

std::string timestamp(std::chrono::system_clock::time_point now) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  int(millis.count() % 1000));
    return text;
}

// When the request now being handled on this thread arrived.
thread_local std::chrono::steady_clock::time_point requestStart;

}  // namespace

struct ScoreServer::Impl {
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Routes> routes;
    httplib::Server http;
    int port = 0;
    std::function<void(const std::string&)> log;
    std::atomic<bool> served{false};  // the listen loop that start() runs has ended
};

ScoreServer::ScoreServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ScoreServer::~ScoreServer() {
    stop();
}

std::unique_ptr<ScoreServer> ScoreServer::open(const ServerConfig& config, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->storage = config.postgres.empty()
                        ? openSqliteStorage(config.databasePath, error, config.busyTimeoutMs)
                        : openPostgresStorage(config.postgres, error);
    if (!impl->storage) return nullptr;
    const std::string& key = config.key.empty() ? ServerSettings::cipherKey() : config.key;
    impl->routes = std::make_unique<Routes>(*impl->storage, key);

    if (config.log) {
        impl->log = config.log;
    } else {
        impl->log = [](const std::string& line) {
            static std::mutex mutex;
            std::lock_guard lock(mutex);
            std::cerr << line << '\n';
        };
    }
    httplib::Server& http = impl->http;
    http.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    http.set_keep_alive_max_count(100000);
    http.set_tcp_nodelay(true);
    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // An over-long request line is a request the server cannot read, like any other: 400. No
    // error answer has a body.
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (res.status == 414) res.status = 400;
            res.body.clear();
            return httplib::Server::HandlerResponse::Handled;
        }));
    Impl* raw = impl.get();
    http.set_logger([raw](const httplib::Request& req, const httplib::Response& res) {
        auto now = std::chrono::steady_clock::now();
        long long micros =
            requestStart == std::chrono::steady_clock::time_point()
                ? 0
                : std::chrono::duration_cast<std::chrono::microseconds>(now - requestStart).count();
        requestStart = {};
        // The path only: the query holds the enciphered command.
        raw->log(timestamp(std::chrono::system_clock::now()) + " " + req.path + " " +
                 std::to_string(res.status) + " " + std::to_string(micros) + "us");
    });
    impl->routes->install(http);

    if (config.port == 0) {
        impl->port = http.bind_to_any_port(config.listen);
    } else if (http.bind_to_port(config.listen, config.port)) {
        impl->port = config.port;
    }
    if (impl->port <= 0) {
        *error = "cannot listen on " + config.listen + " port " + std::to_string(config.port);
        return nullptr;
    }
    return std::unique_ptr<ScoreServer>(new ScoreServer(std::move(impl)));
}

int ScoreServer::port() const {
    return impl_->port;
}

void ScoreServer::serve() {
    impl_->http.listen_after_bind();
}

void ScoreServer::start() {
    thread_ = std::thread([this] {
        serve();
        impl_->served = true;
    });
}

void ScoreServer::stop() {
    if (!thread_.joinable()) {
        impl_->http.stop();
        return;
    }
    // The listener's stop does nothing until its loop runs, so a stop right after start() is
    // repeated until the loop has run and ended.
    while (!impl_->served) {
        impl_->http.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
}

}  // namespace tpserver
