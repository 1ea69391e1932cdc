#pragma once

#include <string>

namespace tptest {

// A throw-away PostgreSQL server: initdb and pg_ctl on a temporary folder and a free loopback
// port, run as an unprivileged user ("nobody" when the tests run as root), stopped and removed
// by stop(). `conninfo()` is empty, with the reason in `problem()`, when none could be started.
class PostgresInstance {
  public:
    // Tests run without fsync; a benchmark asks for the durable defaults.
    explicit PostgresInstance(bool durable = false) : durable_(durable) {}
    ~PostgresInstance() { stop(); }
    static PostgresInstance& shared();  // started at first use, once per test program
    void start();
    const std::string& conninfo() const { return conninfo_; }
    const std::string& problem() const { return problem_; }
    // A fresh, empty database on the instance; its connection string.
    std::string freshDatabase();
    void stop();
    // The server and every process of it stopped (SIGSTOP) as a hung machine would be, and let
    // go again; a restart that drops every connection.
    void pause();
    void resume();
    bool restart();

  private:
    bool durable_;
    std::string dir_, bin_, conninfo_, problem_, runAs_;
    int port_ = 0;
    int databases_ = 0;
};

// A free TCP port on 127.0.0.1 at the time of the call.
int freeLoopbackPort();

}  // namespace tptest
