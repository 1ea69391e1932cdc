/*
 * Runs a private PostgreSQL server for the tests, on a free loopback port with its data in a
 * temporary folder. `shared` starts it on first use, and `freshDatabase` then creates a new
 * database per call. A non-empty `conninfo_` is the sign that the server is up: `start` sets it
 * last, and `stop` clears it. The server can also be frozen, continued and restarted, to show how
 * clients cope.
 */
#include "postgres_instance.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tptest {
namespace fs = std::filesystem;

// Binding to port 0 lets the kernel pick a free port, and `getsockname` reads which. The port is
// not held after the return, so the caller should use it soon.
int freeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    close(fd);
    return ntohs(addr.sin_port);
}

PostgresInstance& PostgresInstance::shared() {
    static PostgresInstance instance;
    // A static's initializer runs once, even with several threads calling, so a failed start is
    // not tried again; later callers find the reason in `problem()`.
    static bool started = (instance.start(), true);
    (void)started;
    return instance;
}

void PostgresInstance::start() {
    // Newest first: the first version that has `initdb` is taken.
    for (const char* version : {"17", "16", "15", "14", "13"}) {
        std::string bin = std::string("/usr/lib/postgresql/") + version + "/bin";
        if (fs::exists(bin + "/initdb")) {
            bin_ = bin;
            break;
        }
    }
    if (bin_.empty()) {
        problem_ = "PostgreSQL is not installed (no initdb under /usr/lib/postgresql)";
        return;
    }
    char pattern[] = "/tmp/tp-postgres-XXXXXX";
    if (!mkdtemp(pattern)) {
        problem_ = "cannot make a temporary folder";
        return;
    }
    dir_ = pattern;
    // PostgreSQL refuses to run as root.
    if (geteuid() == 0) {
        // Put in front of each PostgreSQL command, so it must end in a space. It stays empty when
        // the tests do not run as root.
        runAs_ = "runuser -u nobody -- ";
        std::string chown = "chown nobody " + dir_;
        if (std::system(chown.c_str()) != 0) {
            problem_ = "cannot hand the data folder to nobody";
            return;
        }
    }
    port_ = freeLoopbackPort();
    std::string data = dir_ + "/data";
    std::string init = runAs_ + bin_ + "/initdb -D " + data +
                       " -U tp --auth=trust -E UTF8 --locale=C.UTF-8 >" + dir_ + "/initdb.log 2>&1";
    // With `-w`, `pg_ctl` returns only when the server is ready or 60 s have passed, so
    // `conninfo_` is usable as soon as it is set. The `-k` option puts the Unix socket in `dir_`,
    // away from any installed server.
    std::string startCmd = runAs_ + bin_ + "/pg_ctl -D " + data + " -l " + dir_ +
                           "/server.log -w -t 60 -o \"-p " + std::to_string(port_) + " -k " + dir_ +
                           " -c listen_addresses=127.0.0.1" + (durable_ ? "" : " -c fsync=off") +
                           "\" start >/dev/null";
    if (std::system(init.c_str()) != 0) {
        problem_ = "initdb failed, see " + dir_ + "/initdb.log";
        return;
    }
    if (std::system(startCmd.c_str()) != 0) {
        problem_ = "pg_ctl start failed, see " + dir_ + "/server.log";
        return;
    }
    conninfo_ = "host=127.0.0.1 port=" + std::to_string(port_) + " user=tp dbname=postgres";
}

// Databases are named t1, t2 and so on; the counter moves on even when creation fails. A failed
// connection needs no check of its own: `PQexec` then returns null, which `PQresultStatus` reports
// as a fatal error. The result is empty on failure.
std::string PostgresInstance::freshDatabase() {
    if (conninfo_.empty()) return {};
    std::string name = "t" + std::to_string(++databases_);
    PGconn* c = PQconnectdb(conninfo_.c_str());
    PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    PQfinish(c);
    if (!ok) return {};
    return "host=127.0.0.1 port=" + std::to_string(port_) + " user=tp dbname=" + name;
}

namespace {

// The postmaster of the data folder and its children.
std::vector<pid_t> serverProcesses(const std::string& data) {
    // Stays 0 when the pid file is missing, which gives an empty list, so pausing or resuming then
    // does nothing.
    pid_t postmaster = 0;
    std::ifstream(data + "/postmaster.pid") >> postmaster;
    std::vector<pid_t> pids;
    if (postmaster <= 0) return pids;
    pids.push_back(postmaster);
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state;
        pid_t parent = 0;
        // The fourth field is the parent: "4321 (postgres) S 4300" is a child of 4300. Entries of
        // /proc that are not processes have no stat file to read and drop out here.
        if (stat >> pid >> name >> state >> parent && parent == postmaster)
            pids.push_back(pid_t(std::atoi(pid.c_str())));
    }
    return pids;
}

}  // namespace

// Stopped processes keep their sockets open, so clients meet silence and not a closed connection.
// Call `resume` before `restart`, since a stopped process does not act on the shutdown signal.
void PostgresInstance::pause() {
    for (pid_t pid : serverProcesses(dir_ + "/data")) ::kill(pid, SIGSTOP);
}

void PostgresInstance::resume() {
    for (pid_t pid : serverProcesses(dir_ + "/data")) ::kill(pid, SIGCONT);
}

// Uses the same port and data folder, so connection strings already handed out stay valid, while
// "fast" cuts the open sessions without waiting for them.
bool PostgresInstance::restart() {
    std::string command = runAs_ + bin_ + "/pg_ctl -D " + dir_ + "/data -m fast -w -t 60 restart" +
                          " -o \"-p " + std::to_string(port_) + " -k " + dir_ +
                          " -c listen_addresses=127.0.0.1" + (durable_ ? "" : " -c fsync=off") +
                          "\" -l " + dir_ + "/server.log >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// "immediate" skips the orderly shutdown, which is fine for data about to be deleted. Clearing
// both strings makes a second call do nothing.
void PostgresInstance::stop() {
    if (!conninfo_.empty()) {
        std::string stopCmd =
            runAs_ + bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop >/dev/null 2>&1";
        std::system(stopCmd.c_str());
        conninfo_.clear();
    }
    if (!dir_.empty()) {
        std::error_code error;
        fs::remove_all(dir_, error);
        dir_.clear();
    }
}

}  // namespace tptest
