/*
 * Assembles the server in dependency order, storage first and listener last, and runs its
 * lifetime. open() hands back a server whose front end already exists. serve() answers nothing
 * itself: it sleeps on a condition variable until stop() raises a flag, then shuts the front end
 * down. start() does the same on a second thread.
 */
#include "score_server.h"

#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "http/http_front.h"
#include "http/metrics.h"
#include "log_queue.h"
#include "online/ServerSettings.h"
#include "routes.h"
#include "storage/storage.h"

namespace tpserver {

struct ScoreServer::Impl {
    // Destroyed bottom up: the front end stops before what it uses goes.
    std::unique_ptr<Storage> storage;
    Metrics metrics;
    std::unique_ptr<LogQueue> log;
    std::unique_ptr<Routes> routes;
    std::unique_ptr<HttpFront> front;

    std::mutex mutex;
    std::condition_variable wake;
    // Guarded by mutex and never cleared, so a later serve() returns at once instead of waiting
    // again.
    bool stopRequested = false;
};

ScoreServer::ScoreServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ScoreServer::~ScoreServer() {
    stop();
    // When serve() never ran, stop() merely raises the flag, so the front end is shut down here
    // too, while storage and routes still exist.
    impl_->front->shutdown();
}

std::unique_ptr<ScoreServer> ScoreServer::open(const ServerConfig& config, std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->storage =
        config.postgres.empty()
            ? openSqliteStorage(config.databasePath, error, config.storageTimeoutMs)
            : openPostgresStorage(config.postgres, error, config.storageTimeoutMs);
    if (!impl->storage) return nullptr;
    const std::string& key = config.key.empty() ? ServerSettings::cipherKey() : config.key;

    auto sink = config.log;
    if (!sink) {
        sink = [](const std::string& line) {
            std::string text = line + '\n';
            for (size_t done = 0; done < text.size();) {
                ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
                // A write may take part of the text, hence the loop; an error gives up the rest of
                // the line.
                if (n <= 0) return;
                done += size_t(n);
            }
        };
    }
    impl->log = std::make_unique<LogQueue>(sink, config.logQueueLines);
    impl->routes = std::make_unique<Routes>(*impl->storage, key, impl->metrics, config.webDir);
    LogQueue* log = impl->log.get();
    // The raw pointer holds because Impl destroys routes before log.
    impl->routes->droppedLogLines = [log] { return log->dropped(); };
    impl->front = HttpFront::open(config.listen, config.port, config.limits, *impl->routes,
                                  impl->metrics, *impl->log, error);
    if (!impl->front) return nullptr;
    return std::unique_ptr<ScoreServer>(new ScoreServer(std::move(impl)));
}

int ScoreServer::port() const {
    return impl_->front->port();
}

void ScoreServer::serve() {
    {
        std::unique_lock lock(impl_->mutex);
        impl_->wake.wait(lock, [this] { return impl_->stopRequested; });
    }
    impl_->front->shutdown();
}

void ScoreServer::start() {
    thread_ = std::thread([this] { serve(); });
}

void ScoreServer::stop() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopRequested = true;
    }
    impl_->wake.notify_all();
    // A thread cannot join itself, so a stop() from the serving thread leaves the join to a later
    // call.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

}  // namespace tpserver
