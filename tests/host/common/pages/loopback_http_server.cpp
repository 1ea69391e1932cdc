/*
 * Serves canned HTTP answers to tests over the loopback interface. One thread accepts connections
 * and starts a further thread for each, which reads the request, records its path, asks the
 * handler for a reply and sends it after the reply's delay. The mutex guards the stop flag, the
 * recorded paths and the adding of connection threads.
 */
#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace hostcommon::test {

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below for the base
    // URL.
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(addr.sin_port);
    // The thread starts last, because it uses the listening socket at once.
    acceptor_ = std::thread(&LoopbackHttpServer::acceptLoop, this);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        // The flag is set before the socket is shut down, so the accept loop sees it as soon as it
        // wakes.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    ::shutdown(listener_, SHUT_RDWR);
    // Once the acceptor has ended, the list of connection threads can't grow, so it is walked
    // without the lock. Holding the mutex here would block the very threads being joined.
    acceptor_.join();
    ::close(listener_);
    for (auto& t : connections_) t.join();
}

std::string LoopbackHttpServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::vector<std::string> LoopbackHttpServer::paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

void LoopbackHttpServer::acceptLoop() {
    for (;;) {
        int client = ::accept(listener_, nullptr, nullptr);
        std::lock_guard lock(mutex_);
        if (stopping_) {
            if (client >= 0) ::close(client);
            return;
        }
        if (client >= 0) connections_.emplace_back(&LoopbackHttpServer::serve, this, client);
    }
}

void LoopbackHttpServer::serve(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, size_t(n));
    }
    // "GET /path HTTP/1.1"
    size_t start = request.find(' ');
    size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, which gives the six characters
    // "/a?b=1". A request without two spaces gives an empty path.
    std::string path = end == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
    {
        std::lock_guard lock(mutex_);
        paths_.push_back(path);
    }
    // The handler runs without the lock, so it may itself call paths(), and slow handlers don't
    // hold up other connections.
    Reply reply = handler_(path);
    {
        std::unique_lock lock(mutex_);
        // The wait returns true only when the server is stopping, and the client then gets no
        // reply. Otherwise the delay has run out and the answer is sent.
        if (wake_.wait_for(lock, reply.delay, [this] { return stopping_; })) {
            ::close(client);
            return;
        }
    }
    std::string response =
        "HTTP/1.1 " + std::to_string(reply.status) +
        " X\r\nContent-Length: " + std::to_string(reply.body.size()) +
        "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n\r\n" + reply.body;
    size_t sent = 0;
    while (sent < response.size()) {
        // A send may take only part of the data, so the loop continues from what went out.
        // MSG_NOSIGNAL turns a client that has hung up into an error return instead of a SIGPIPE
        // that would end the test process.
        ssize_t n = ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
    }
    ::close(client);
}

}  // namespace hostcommon::test
