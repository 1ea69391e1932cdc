#include "server_options.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "online/ServerSettings.h"

namespace tpserver {
namespace {

bool readNumber(const std::string& value, int low, int high, int& out) {
    int number = -1;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < low ||
        number > high)
        return false;
    out = number;
    return true;
}

}  // namespace

const char* serverUsage() {
    return "usage: tumbleport-server [--listen ADDR] [--port N] [--db PATH | --postgres CONNINFO]\n"
           "                         [--key KEY | --key-file PATH] [--web DIR] [--peer-limit N]\n"
           "  --listen ADDR       address to listen on (default 127.0.0.1)\n"
           "  --port N            port to listen on, 0 for any free one (default 8765)\n"
           "  --db PATH           SQLite database file (default tumbleport.db)\n"
           "  --postgres CONNINFO PostgreSQL connection string, instead of the file\n"
           "  --key KEY           cipher key, 8 capital letters (default: TUMBLEPORT_CIPHER_KEY\n"
           "                      when set, else the shared default)\n"
           "  --key-file PATH     read the cipher key from a file, so that it is not shown in\n"
           "                      the process list\n"
           "  --web DIR           serve the web site in DIR besides the game's paths\n"
           "  --peer-limit N      connections one client address may hold, 0 for no limit\n"
           "                      (default 64; behind a proxy every client is the proxy)\n"
           "  --version           print the version and quit\n";
}

ParsedServerOptions parseServerOptions(const std::vector<std::string>& args) {
    ParsedServerOptions parsed;
    ServerConfig& config = parsed.config;
    config.databasePath = "tumbleport.db";
    bool sawDb = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            return parsed;
        }
        if (arg == "--version") {
            parsed.version = true;
            return parsed;
        }
        bool takesValue = arg == "--listen" || arg == "--port" || arg == "--db" ||
                          arg == "--postgres" || arg == "--key" || arg == "--key-file" ||
                          arg == "--web" || arg == "--peer-limit";
        if (!takesValue) {
            parsed.error = "unknown option " + arg;
            return parsed;
        }
        if (i + 1 >= args.size()) {
            parsed.error = arg + " needs a value";
            return parsed;
        }
        const std::string& value = args[++i];
        if (arg == "--listen") {
            config.listen = value;
        } else if (arg == "--port") {
            if (!readNumber(value, 0, 65535, config.port)) {
                parsed.error = "--port: not a port number: " + value;
                return parsed;
            }
        } else if (arg == "--db") {
            if (value.empty()) {
                parsed.error = "--db needs a file name";
                return parsed;
            }
            config.databasePath = value;
            sawDb = true;
        } else if (arg == "--postgres") {
            config.postgres = value;
        } else if (arg == "--key-file") {
            parsed.keyFile = value;
        } else if (arg == "--web") {
            config.webDir = value;
        } else if (arg == "--peer-limit") {
            if (!readNumber(value, 0, 1000000, config.limits.connectionsPerPeer)) {
                parsed.error = "--peer-limit: not a number of connections: " + value;
                return parsed;
            }
        } else if (!ServerSettings::isValidCipherKey(value)) {
            parsed.error = "--key: the key must be 8 capital letters";  // the value stays unsaid
            return parsed;
        } else {
            config.key = value;
        }
    }
    if (sawDb && !config.postgres.empty()) parsed.error = "--db and --postgres exclude each other";
    if (!config.key.empty() && !parsed.keyFile.empty())
        parsed.error = "--key and --key-file exclude each other";
    return parsed;
}

bool resolveKey(ParsedServerOptions& parsed, const char* environmentKey) {
    ServerConfig& config = parsed.config;
    if (!config.key.empty()) return true;
    if (!parsed.keyFile.empty()) {
        std::ifstream in(parsed.keyFile);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) {
            parsed.error = "--key-file: cannot read " + parsed.keyFile;
            return false;
        }
        std::string key = text.str();
        while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
        if (!ServerSettings::isValidCipherKey(key)) {
            parsed.error = "--key-file: " + parsed.keyFile + " does not hold a key of 8 capital "
                           "letters";
            return false;
        }
        config.key = key;
        return true;
    }
    if (environmentKey) {
        if (!ServerSettings::isValidCipherKey(environmentKey)) {
            parsed.error = "TUMBLEPORT_CIPHER_KEY is not a key of 8 capital letters";
            return false;
        }
        config.key = environmentKey;
        return true;
    }
    config.key = ServerSettings::kDefaultCipherKey;
    return true;
}

}  // namespace tpserver
