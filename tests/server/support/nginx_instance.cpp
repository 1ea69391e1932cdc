/*
 * Starts a real nginx in front of the given servers, from the deployed site configuration
 * rewritten for this run's ports. The constructor writes the files into a temporary folder, forks,
 * drops root rights in the child if needed, and polls the port until nginx accepts. `port_` is set
 * only at the end of that path; each way out before it leaves 0 and a reason in `problem_`. The
 * destructor ends the process first and then removes the folder.
 */
#include "nginx_instance.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "postgres_instance.h"

namespace tptest {
namespace fs = std::filesystem;

namespace {

bool accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// The deployed configuration with this run's ports.
std::string siteConfig(int listen, const std::vector<int>& servers) {
    std::ifstream in(TP_DEPLOY_DIR "/tumbleport.conf");
    std::stringstream text;
    text << in.rdbuf();
    std::string config = text.str();
    std::string upstreams;
    for (int port : servers)
        upstreams += "    server 127.0.0.1:" + std::to_string(port) +
                     " max_fails=1 fail_timeout=5s;\n";
    // The deployed servers, ports 8700 to 8709, must go before the new lines come in, or a run's
    // port in that range would be removed too.
    config = std::regex_replace(config, std::regex("    server 127\\.0\\.0\\.1:870[0-9][^\n]*\n"),
                                "");
    // The `least_conn` line is the anchor for the new servers; if the deployed file words or
    // indents it differently, nothing is inserted.
    config = std::regex_replace(config, std::regex("    least_conn;\n"),
                                "    least_conn;\n" + upstreams);
    return std::regex_replace(config, std::regex("listen 8080;"),
                              "listen 127.0.0.1:" + std::to_string(listen) + ";");
}

}  // namespace

NginxInstance::NginxInstance(const std::vector<int>& serverPorts) {
    const char* nginx = "/usr/sbin/nginx";
    if (!fs::exists(nginx)) {
        problem_ = "nginx is not installed (Debian's nginx)";
        return;
    }
    char pattern[] = "/tmp/tp-nginx-XXXXXX";
    if (!mkdtemp(pattern)) {
        problem_ = "cannot make a temporary folder";
        return;
    }
    dir_ = pattern;
    int port = freeLoopbackPort();
    std::ofstream(dir_ + "/tumbleport.conf") << siteConfig(port, serverPorts);
    // Every path nginx writes to lies in `dir_`, so it needs no rights elsewhere. With "daemon
    // off" the master stays the forked process, so `pid_` is the one to signal and wait for.
    std::ofstream(dir_ + "/nginx.conf")
        << "worker_processes auto;\n"  // as Debian's own nginx.conf
           "pid " << dir_ << "/nginx.pid;\n"
           "error_log " << dir_ << "/error.log warn;\n"
           "daemon off;\n"
           "events { worker_connections 4096; }\n"
           "http {\n"
           "    access_log off;\n"
           "    client_body_temp_path " << dir_ << "/body;\n"
           "    proxy_temp_path " << dir_ << "/proxy;\n"
           "    fastcgi_temp_path " << dir_ << "/fastcgi;\n"
           "    uwsgi_temp_path " << dir_ << "/uwsgi;\n"
           "    scgi_temp_path " << dir_ << "/scgi;\n"
           "    include " << dir_ << "/tumbleport.conf;\n"
           "}\n";
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    if (uid == 0) {
        passwd* nobody = ::getpwnam("nobody");
        if (!nobody) {
            problem_ = "no user nobody to run nginx as";
            return;
        }
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        // The files were written as root, so nginx running as nobody could not use the folder
        // without this. The iterator does not yield `dir_` itself, which therefore gets its own
        // call.
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            ::chown(entry.path().c_str(), uid, gid);
        ::chown(dir_.c_str(), uid, gid);
    }
    // Built before the fork so that the child need not allocate memory: another thread of the
    // tests might hold the allocator's lock at that moment.
    std::string prefix = dir_ + "/", config = dir_ + "/nginx.conf", errors = dir_ + "/error.log";
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The order matters: once the user is changed, the process may no longer change its
        // groups.
        if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 ||
                                ::setuid(uid) != 0))
            ::_exit(126);
        ::execl(nginx, nginx, "-p", prefix.c_str(), "-c", config.c_str(), "-e", errors.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Up to 500 tries 10 ms apart, so about 5 s. If nginx has already exited, `waitpid` has reaped
    // it, and `pid_` must become 0 so that the destructor does not signal a number the system may
    // have reused.
    for (int i = 0; i < 500 && !accepts(port); ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The loop also ends when its tries run out, hence the second check. In that case `pid_` is
    // kept, and the destructor still stops the process.
    if (pid_ && accepts(port)) {
        port_ = port;
    } else {
        std::ifstream log(errors);
        std::stringstream text;
        text << log.rdbuf();
        problem_ = "nginx did not start: " + text.str();
    }
}

NginxInstance::~NginxInstance() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (!dir_.empty()) {
        // Taking an error code keeps `remove_all` from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
}

}  // namespace tptest
