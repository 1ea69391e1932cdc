/*
 * Opens one TCP connection from a chosen local address to a loopback port and passes raw bytes
 * over it. A failed constructor leaves fd_ at -1, which the other methods check. Once receive sees
 * an end of stream or an error, closed_ stays set and later calls return at once.
 */
#include "raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tptest {

RawConnection::RawConnection(int port, const std::string& from) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(uint16_t(port));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The local port stays 0, so bind fixes the source address and the kernel picks the port.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(const std::string& bytes) {
    // MSG_NOSIGNAL makes a write to a closed peer fail here instead of raising SIGPIPE; a partial
    // send also gives false.
    return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

std::string RawConnection::receive(std::chrono::milliseconds limit) {
    std::string got;
    auto end = std::chrono::steady_clock::now() + limit;
    while (fd_ >= 0 && !closed_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{fd_, POLLIN, 0};
        // Waits for the remaining time, so trickling data cannot stretch the limit.
        if (::poll(&ready, 1, int(left.count())) <= 0) break;
        char buffer[4096];
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed_ = true;
            break;
        }
        got.append(buffer, size_t(n));
    }
    return got;
}

bool RawConnection::closedWithin(std::chrono::milliseconds limit) {
    // With no connection the loop in receive is skipped, so the answer is false.
    receive(limit);
    return closed_;
}

}  // namespace tptest
