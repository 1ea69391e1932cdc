#include "server_options.h"

#include <charconv>

#include "online/ServerSettings.h"

namespace tpserver {

const char* serverUsage() {
    return "usage: tumbleport-server [--listen ADDR] [--port N] [--db PATH | --postgres CONNINFO]"
           " [--key KEY]\n"
           "  --listen ADDR       address to listen on (default 127.0.0.1)\n"
           "  --port N            port to listen on, 0 for any free one (default 8765)\n"
           "  --db PATH           SQLite database file (default tumbleport.db)\n"
           "  --postgres CONNINFO PostgreSQL connection string, instead of the file\n"
           "  --key KEY           cipher key, 8 capital letters (default: the shared setting,\n"
           "                      which TUMBLEPORT_CIPHER_KEY may change)\n"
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
                          arg == "--postgres" || arg == "--key";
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
            int port = -1;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (error != std::errc() || end != value.data() + value.size() || port < 0 ||
                port > 65535) {
                parsed.error = "--port: not a port number: " + value;
                return parsed;
            }
            config.port = port;
        } else if (arg == "--db") {
            config.databasePath = value;
            sawDb = true;
        } else if (arg == "--postgres") {
            config.postgres = value;
        } else if (!ServerSettings::isValidCipherKey(value)) {
            parsed.error = "--key: the key must be 8 capital letters";  // the value stays unsaid
            return parsed;
        } else {
            config.key = value;
        }
    }
    if (sawDb && !config.postgres.empty()) parsed.error = "--db and --postgres exclude each other";
    return parsed;
}

}  // namespace tpserver
