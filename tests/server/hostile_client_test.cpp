// Clients that hold connections open on purpose, from many loopback addresses: none of them
// may keep the server from answering someone else, and none may hold it for long.
#include <httplib.h>

#include <fstream>
#include <memory>
#include <regex>
#include <vector>

#include "command_output.h"
#include "raw_connection.h"
#include "server_fixture.h"

namespace tptest {
namespace {

using namespace std::chrono_literals;

// The address of holder `i`: 20 connections an address, well under the per-peer limit.
std::string holderAddress(int i) {
    return "127.0.1." + std::to_string(i / 20 + 1);
}

class HoldingClients : public ServerFixture {
  protected:
    // Whether a new client is answered within two seconds while the others hold on.
    bool freshRequestAnswered() {
        httplib::Client fresh("127.0.0.1", server_->port());
        fresh.set_connection_timeout(2);
        fresh.set_read_timeout(2);
        auto res = fresh.Get("/api/unlimited");
        return res && res->status == 200;
    }
};

TEST_F(HoldingClients, DoNotKeepOthersWaiting) {
    // HTTP/1.1 keeps a connection open unless told otherwise, so after this request the server
    // still has the connection on its hands.
    const std::string whole = "GET /api/unlimited HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        const char* name;
        int connections;
        std::string sends;  // then nothing more, the connection kept open
    } cases[] = {
        {"idle connections", 300, ""},
        {"heads that stop halfway", 40, "GET /api/unlimited HTTP/1.1\r\nHos"},
        {"kept-alive connections after one request", 64, whole},
    };
    for (const Case& c : cases) {
        // Lives for one case only, so the connections are still held during the check below and
        // are gone before the next case opens its own.
        std::vector<std::unique_ptr<RawConnection>> holders;
        for (int i = 0; i < c.connections; ++i) {
            holders.push_back(std::make_unique<RawConnection>(server_->port(), holderAddress(i)));
            ASSERT_TRUE(holders.back()->connected()) << c.name << " " << i;
            if (!c.sends.empty()) {
                ASSERT_TRUE(holders.back()->send(c.sends)) << c.name;
            }
        }
        EXPECT_TRUE(freshRequestAnswered()) << c.name;
    }
}

TEST_F(HoldingClients, TheListenQueueHoldsABurst) {
    // For a listening socket ss prints the connections now waiting and then the most that may
    // wait; the pattern captures the second number.
    std::string line = commandOutput("ss -Hltn 'sport = :" + std::to_string(server_->port()) + "'");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(LISTEN\s+\d+\s+(\d+))"))) << line;
    int most = 0;
    std::ifstream("/proc/sys/net/core/somaxconn") >> most;
    // The kernel cuts a listen backlog down to somaxconn, so that is all a server can get on a
    // host with a small one: 128 there asks for 128 here, 4096 asks for 1,024.
    EXPECT_GE(std::stoi(m[1]), std::min(1024, most)) << line;
}

// The same server with limits short enough to watch.
class BoundedClients : public ServerFixture {
  protected:
    void configure(tpserver::ServerConfig& config) override {
        // The deadline for a request is shorter than the idle timeout and the pause between
        // trickled bytes far shorter than both, so each test below can tell which limit closed its
        // connection.
        config.limits.requestDeadline = 600ms;
        config.limits.idleTimeoutSeconds = 1;
        config.limits.requestsPerConnection = 3;
        config.limits.connectionsPerPeer = 8;
    }
};

TEST_F(BoundedClients, AHeadTrickledByteByByteIsCutOffAtItsDeadline) {
    RawConnection slow(server_->port());
    ASSERT_TRUE(slow.connected());
    // A byte every 100 ms keeps the connection from ever being idle.
    const std::string head = "GET /api/unlimited HTTP/1.1\r\nX-Padding: " + std::string(100, 'a');
    bool closed = false;
    for (size_t i = 0; i < head.size() && !closed; ++i) {
        slow.send(head.substr(i, 1));
        // The wait for the close is also the pause between two bytes.
        closed = slow.closedWithin(100ms);
    }
    EXPECT_TRUE(closed) << "a head sent over 10 s was still being read";
}

TEST_F(BoundedClients, AnIdleConnectionIsClosed) {
    RawConnection idle(server_->port());
    ASSERT_TRUE(idle.send("GET /api/unlimited HTTP/1.1\r\nHost: x\r\n\r\n"));
    // The answer has to come first, or a connection refused at once would pass for one closed
    // after idling.
    EXPECT_NE(idle.receive(500ms).find("200 OK"), std::string::npos);
    EXPECT_TRUE(idle.closedWithin(4s));
}

TEST_F(BoundedClients, AConnectionServesAFewRequestsThenCloses) {
    RawConnection client(server_->port());
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(client.send("GET /api/unlimited HTTP/1.1\r\nHost: x\r\n\r\n")) << i;
        std::string answer = client.receive(300ms);
        EXPECT_NE(answer.find("200 OK"), std::string::npos) << i;
        bool closing = answer.find("Connection: close") != std::string::npos;
        // The header must be missing on the first two answers and present on the third, which ties
        // the close to the request count and not to the idle timeout.
        EXPECT_EQ(closing, i == 3) << answer;
    }
    EXPECT_TRUE(client.closedWithin(1s));
}

TEST_F(BoundedClients, OneAddressHoldsOnlyAFewConnections) {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<RawConnection>(server_->port(), "127.0.0.9"));
        ASSERT_TRUE(held.back()->connected());
    }
    // The kernel completes the handshake before the server sees the connection, so a refusal shows
    // as silence and a close, not as a failed connect.
    RawConnection oneTooMany(server_->port(), "127.0.0.9");
    oneTooMany.send("GET /api/unlimited HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(oneTooMany.receive(1s), "");
    EXPECT_TRUE(oneTooMany.closedWithin(100ms));
    // A neighbouring address is served at the same time, which shows that the limit counts per
    // address and not over the whole server.
    RawConnection other(server_->port(), "127.0.0.10");
    other.send("GET /api/unlimited HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_NE(other.receive(1s).find("200 OK"), std::string::npos);
}

}  // namespace
}  // namespace tptest
