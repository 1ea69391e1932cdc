#include "http/http_front.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "http/worker_pool.h"

namespace tpserver {
namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxBody = 64 * 1024;

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

std::string timestamp() {
    auto now = std::chrono::system_clock::now();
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

// The listen queue: at least 1,024, or the system's maximum when that is larger.
int listenBacklog() {
    int most = 0;
    std::ifstream("/proc/sys/net/core/somaxconn") >> most;
    return std::max(1024, most);
}

// A listening socket on `host`:`port`; -1 with the reason in `error`.
int listenOn(const std::string& host, int port, std::string* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        *error = "cannot listen on " + host + ": " + gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    int lastErrno = 0;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        // Lets a restart bind while old connections linger; a second server on the same port is
        // still refused (no SO_REUSEPORT).
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, listenBacklog()) != 0) {
            lastErrno = errno;
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) {
        *error = lastErrno == EADDRINUSE
                     ? "port " + std::to_string(port) + " on " + host +
                           " is already in use (is another server running?)"
                     : "cannot listen on " + host + " port " + std::to_string(port) + ": " +
                           std::strerror(lastErrno);
    }
    return fd;
}

int boundPort(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// What a storage job and its suspended connection share.
struct Pending {
    MHD_Connection* connection = nullptr;
    HttpResponse response;
    bool resumed = false;  // by the job, or by a stop; the connection is not touched after that
};

// One client connection and its request in progress.
struct Conn {
    int fd = -1;
    // When the wait for the current request began, and whether its head is still awaited: the
    // reaper closes a connection whose request has not arrived whole in time.
    std::atomic<int64_t> sinceMs{0};
    std::atomic<bool> awaitingHead{true};
    bool cutOff = false;  // by the reaper, under the registry's lock
    int requests = 0;

    bool active = false;      // a request line has arrived
    bool started = false;     // its head has arrived
    bool dispatched = false;  // all of it has arrived and it is being answered
    size_t bodyBytes = 0;
    std::string target;
    std::string path;  // percent-decoded
    const Routes::Route* route = nullptr;
    std::string routeName;
    Clock::time_point begin;
    int status = 0;  // of the answer queued, 0 for none
    std::shared_ptr<Pending> pending;
};

}  // namespace

struct HttpFront::Impl {
    Impl(const FrontLimits& l, Routes& r, Metrics& m, LogQueue& q)
        : limits(l), routes(r), metrics(m), log(q) {}

    FrontLimits limits;
    Routes& routes;
    Metrics& metrics;
    LogQueue& log;
    MHD_Daemon* daemon = nullptr;
    int port = 0;
    std::unique_ptr<WorkerPool> workers;

    std::mutex resumeMutex;
    bool closing = false;
    std::unordered_set<Pending*> suspended;

    std::mutex registryMutex;
    std::unordered_set<Conn*> connections;
    std::atomic<int> inFlight{0};
    // Answers started on the storage's own threads and not yet given back: a stop waits for
    // them, as they call back into this front end.
    std::atomic<int> storageCalls{0};

    std::mutex reaperMutex;
    std::condition_variable reaperWake;
    bool reaperStop = false;
    std::thread reaper;
    bool shutDown = false;
    std::atomic<bool> turningAway{false};

    void reap();
    MHD_Result handle(MHD_Connection* connection, Conn& c, const char* url, const char* method,
                      size_t* uploadSize);
    MHD_Result queue(MHD_Connection* connection, Conn& c, HttpResponse& res);
    void complete(const std::shared_ptr<Pending>& pending, HttpResponse res);
    void finished(Conn& c);
};

void HttpFront::Impl::reap() {
    auto interval = std::clamp(limits.requestDeadline / 4, std::chrono::milliseconds(20),
                               std::chrono::milliseconds(500));
    std::unique_lock lock(reaperMutex);
    while (!reaperWake.wait_for(lock, interval, [this] { return reaperStop; })) {
        int64_t deadline = nowMs() - limits.requestDeadline.count();
        std::lock_guard registry(registryMutex);
        for (Conn* c : connections) {
            if (c->awaitingHead && !c->cutOff && c->sinceMs < deadline) {
                // The connection's thread sees the end of the stream and closes it.
                ::shutdown(c->fd, SHUT_RDWR);
                c->cutOff = true;
            }
        }
    }
}

MHD_Result HttpFront::Impl::queue(MHD_Connection* connection, Conn& c, HttpResponse& res) {
    MHD_Response* response = nullptr;
    if (res.fileFd >= 0) {
        response = MHD_create_response_from_fd(res.fileSize, res.fileFd);
        if (!response) ::close(res.fileFd);
    } else {
        response = MHD_create_response_from_buffer(res.body.size(), res.body.data(),
                                                   MHD_RESPMEM_MUST_COPY);
    }
    if (!response) return MHD_NO;
    for (const auto& [name, value] : res.headers)
        MHD_add_response_header(response, name.c_str(), value.c_str());
    if (c.route && c.route->anyOrigin)
        MHD_add_response_header(response, "Access-Control-Allow-Origin", "*");
    if (++c.requests >= limits.requestsPerConnection)
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    c.status = res.status;
    MHD_Result queued = MHD_queue_response(connection, unsigned(res.status), response);
    MHD_destroy_response(response);
    return queued;
}

void HttpFront::Impl::complete(const std::shared_ptr<Pending>& pending, HttpResponse res) {
    std::lock_guard lock(resumeMutex);
    if (pending->resumed) return;
    pending->response = std::move(res);
    pending->resumed = true;
    suspended.erase(pending.get());
    MHD_resume_connection(pending->connection);
}

MHD_Result HttpFront::Impl::handle(MHD_Connection* connection, Conn& c, const char* url,
                                   const char* method, size_t* uploadSize) {
    // The library calls once the head has arrived, then with each piece of a body, then once
    // more with none: an answer queued before that last call would close the connection.
    if (!c.started) {
        c.started = true;
        c.begin = Clock::now();
        ++inFlight;
        return MHD_YES;
    }
    if (*uploadSize) {
        c.bodyBytes += *uploadSize;
        *uploadSize = 0;  // a body no path reads; a large one ends the connection
        return c.bodyBytes <= kMaxBody ? MHD_YES : MHD_NO;
    }
    if (c.dispatched) {
        if (!c.pending) return MHD_YES;
        HttpResponse res;
        {
            std::lock_guard lock(resumeMutex);
            if (!c.pending->resumed) return MHD_YES;
            res = std::move(c.pending->response);
        }
        c.pending.reset();
        return queue(connection, c, res);
    }
    c.dispatched = true;
    c.awaitingHead = false;
    c.path = url;

    HttpRequest req;
    req.method = method;
    req.target = c.target;
    req.path = url;
    const Routes::Route* route = routes.find(req.path);
    c.route = route;
    c.routeName = route ? route->name : "other";
    HttpResponse res;
    bool get = req.method == MHD_HTTP_METHOD_GET;
    bool head = req.method == MHD_HTTP_METHOD_HEAD;
    if (route && route->game ? !get : !(get || head)) {
        res.refuse(405);
        res.header("Allow", route && route->game ? "GET" : "GET, HEAD");
        return queue(connection, c, res);
    }
    if (const char* v = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                    MHD_HTTP_HEADER_ACCEPT_ENCODING))
        req.acceptEncoding = v;
    if (const char* v = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                    MHD_HTTP_HEADER_IF_NONE_MATCH))
        req.ifNoneMatch = v;
    if (!route || !route->needsStorage) {
        route ? routes.answer(*route, req, res) : routes.file(req, res);
        if (!route && res.fileFd < 0 && res.status == 200) res.refuse(404);
        return queue(connection, c, res);
    }

    auto pending = std::make_shared<Pending>();
    pending->connection = connection;
    c.pending = pending;
    {
        std::lock_guard lock(resumeMutex);
        if (closing) {
            c.pending.reset();
            res.refuse(503);
            return queue(connection, c, res);
        }
        suspended.insert(pending.get());
    }
    MHD_suspend_connection(connection);
    if (routes.startsWithoutBlocking(*route)) {
        ++storageCalls;
        routes.start(*route, req, [this, pending](HttpResponse answer) {
            complete(pending, std::move(answer));
            --storageCalls;
        });
        return MHD_YES;
    }
    bool taken = workers->submit([this, pending, route, req = std::move(req)](bool expired) {
        HttpResponse answer;
        if (expired) {
            answer.refuse(503);  // waited too long for a worker: the server is overloaded
        } else {
            routes.answer(*route, req, answer);
        }
        complete(pending, std::move(answer));
    });
    if (!taken) {
        HttpResponse busy;
        busy.refuse(503);
        complete(pending, std::move(busy));
    }
    return MHD_YES;
}

void HttpFront::Impl::finished(Conn& c) {
    if (c.started) {
        --inFlight;
        if (c.status) {
            double seconds = std::chrono::duration<double>(Clock::now() - c.begin).count();
            metrics.request(c.routeName, c.status, seconds);
            // The path only, made safe to show: the query holds the enciphered command.
            log.push(timestamp() + " " + logSafe(c.path) + " " + std::to_string(c.status) + " " +
                     std::to_string(int64_t(seconds * 1e6)) + "us");
        }
    }
    c.active = c.started = c.dispatched = false;
    c.bodyBytes = 0;
    c.status = 0;
    c.pending.reset();
    c.route = nullptr;
    c.target.clear();
    c.path.clear();
    c.sinceMs = nowMs();
    c.awaitingHead = true;
}

namespace {

HttpFront::Impl& implOf(void* cls) {
    return *static_cast<HttpFront::Impl*>(cls);
}

Conn* connOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Conn*>(info->socket_context) : nullptr;
}

// Once the server is stopping, a new connection is closed as soon as it is accepted. (The
// library's quiesce call races its own epoll threads in a thread pool and aborts now and then.)
MHD_Result acceptWhileOpen(void* cls, const sockaddr*, socklen_t) {
    return implOf(cls).turningAway ? MHD_NO : MHD_YES;
}

void notifyConnection(void* cls, MHD_Connection* connection, void** socketContext,
                      MHD_ConnectionNotificationCode code) {
    HttpFront::Impl& impl = implOf(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        auto* c = new Conn;
        if (const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
            c->fd = info->connect_fd;
        c->sinceMs = nowMs();
        *socketContext = c;
        std::lock_guard lock(impl.registryMutex);
        impl.connections.insert(c);
        impl.metrics.connectionOpened();
    } else if (auto* c = static_cast<Conn*>(*socketContext)) {
        {
            std::lock_guard lock(impl.registryMutex);
            impl.connections.erase(c);
            impl.metrics.connectionClosed();
        }
        if (c->active) impl.finished(*c);
        delete c;
        *socketContext = nullptr;
    }
}

// Called with the raw request target (nothing decoded) as soon as the request line is read.
void* requestLine(void*, const char* uri, MHD_Connection* connection) {
    Conn* c = connOf(connection);
    if (c) {
        c->active = true;
        c->target = uri;
    }
    return c;
}

MHD_Result access(void* cls, MHD_Connection* connection, const char* url, const char* method,
                  const char*, const char*, size_t* uploadSize, void** requestContext) {
    auto* c = static_cast<Conn*>(*requestContext);
    if (!c) return MHD_NO;
    return implOf(cls).handle(connection, *c, url, method, uploadSize);
}

void requestCompleted(void* cls, MHD_Connection*, void** requestContext,
                      MHD_RequestTerminationCode) {
    if (auto* c = static_cast<Conn*>(*requestContext)) implOf(cls).finished(*c);
}

void libraryLog(void* cls, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::string line = text;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    implOf(cls).log.push(timestamp() + " http: " + logSafe(line, 400));
}

}  // namespace

HttpFront::HttpFront(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

HttpFront::~HttpFront() {
    shutdown();
}

std::unique_ptr<HttpFront> HttpFront::open(const std::string& listen, int port,
                                           const FrontLimits& limits, Routes& routes,
                                           Metrics& metrics, LogQueue& log, std::string* error) {
    int fd = listenOn(listen, port, error);
    if (fd < 0) return nullptr;
    auto impl = std::make_unique<Impl>(limits, routes, metrics, log);
    impl->port = boundPort(fd);
    impl->workers = std::make_unique<WorkerPool>(32, 10000, limits.storageWait);
    unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
    impl->daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_TURBO |
            MHD_USE_ERROR_LOG,
        0, &acceptWhileOpen, impl.get(), &access, impl.get(),                                      //
        MHD_OPTION_EXTERNAL_LOGGER, &libraryLog, impl.get(),                           //
        MHD_OPTION_LISTEN_SOCKET, fd,                                                  //
        MHD_OPTION_THREAD_POOL_SIZE, threads,                                          //
        MHD_OPTION_CONNECTION_LIMIT, unsigned(limits.maxConnections),                  //
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, unsigned(limits.connectionsPerPeer),       //
        MHD_OPTION_CONNECTION_TIMEOUT, unsigned(limits.idleTimeoutSeconds),            //
        MHD_OPTION_NOTIFY_CONNECTION, &notifyConnection, impl.get(),                   //
        MHD_OPTION_NOTIFY_COMPLETED, &requestCompleted, impl.get(),                    //
        MHD_OPTION_URI_LOG_CALLBACK, &requestLine, impl.get(),                         //
        MHD_OPTION_END);
    if (!impl->daemon) {
        ::close(fd);
        *error = "cannot start the HTTP front end";
        return nullptr;
    }
    Impl* raw = impl.get();
    impl->reaper = std::thread([raw] { raw->reap(); });
    return std::unique_ptr<HttpFront>(new HttpFront(std::move(impl)));
}

int HttpFront::port() const {
    return impl_->port;
}

void HttpFront::shutdown() {
    Impl& impl = *impl_;
    if (impl.shutDown) return;
    impl.shutDown = true;
    impl.turningAway = true;
    auto giveUp = Clock::now() + impl.limits.stopGrace;
    while (impl.inFlight > 0 && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        // What is still waiting for storage is answered 503 now; its job finds it resumed.
        std::lock_guard lock(impl.resumeMutex);
        impl.closing = true;
        for (Pending* pending : impl.suspended) {
            pending->response.refuse(503);
            pending->resumed = true;
            MHD_resume_connection(pending->connection);
        }
        impl.suspended.clear();
    }
    // Those 503s go out before the connections close (a resumed connection is answered on its
    // own thread's next turn).
    auto flushed = Clock::now() + std::chrono::milliseconds(200);
    while (impl.inFlight > 0 && Clock::now() < flushed)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    MHD_stop_daemon(impl.daemon);
    impl.daemon = nullptr;
    impl.workers->stop();
    // Each has a deadline of its own (the storage's wait), so this wait is bounded too.
    while (impl.storageCalls > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        std::lock_guard lock(impl.reaperMutex);
        impl.reaperStop = true;
    }
    impl.reaperWake.notify_all();
    impl.reaper.join();
}

}  // namespace tpserver
