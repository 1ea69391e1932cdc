/*
 * Turns the command line into a ServerConfig in two steps. parseServerOptions() binds each option
 * to a field or a checking callback and lets the parser fill them; resolveKey() then settles the
 * cipher key, which may need a file or the environment. Both report trouble as text in
 * parsed.error, and resolveKey() relies on the first step having validated --key and refused it
 * together with --key-file.
 */
#include "server_options.h"

#include <fstream>
#include <sstream>

#include "command_line.h"
#include "online/ServerSettings.h"
#include "whole_number.h"

namespace tpserver {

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
    // The default path is already in config, so the path alone cannot tell whether --db was given;
    // this flag can.
    bool sawDb = false;
    cmdline::CommandLine line;
    line.request("--version", parsed.version);
    line.text("--listen", config.listen);
    line.text("--postgres", config.postgres);
    line.text("--key-file", parsed.keyFile);
    line.text("--web", config.webDir);
    line.option("--port", [&](const std::string& v) -> std::string {
        if (!cmdline::isWholeNumberIn(v, 0, 65535, config.port))
            return "--port: not a port number: " + v;
        return {};
    });
    line.option(
        "--db",
        [&](const std::string& v) {
            config.databasePath = v;
            sawDb = true;
            return std::string();
        },
        "--db needs a file name");
    line.option("--peer-limit", [&](const std::string& v) -> std::string {
        if (!cmdline::isWholeNumberIn(v, 0, 1000000, config.limits.connectionsPerPeer))
            return "--peer-limit: not a number of connections: " + v;
        return {};
    });
    line.option("--key", [&](const std::string& v) -> std::string {
        if (!ServerSettings::isValidCipherKey(v))
            return "--key: the key must be 8 capital letters";  // the value stays unsaid
        config.key = v;
        return {};
    });
    parsed.error = line.parse(args);
    parsed.help = line.helpAsked();
    // Help, version and a parse error end here, so a clash between options is not reported along
    // with them.
    if (!parsed.error.empty() || parsed.help || parsed.version) return parsed;
    // An option given as an empty string counts as not given in these tests. When both pairs
    // clash, the second message replaces the first.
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
        // The test is on the file, not on the text: an unopened file fails here, while an empty
        // one passes and is refused below as an invalid key.
        if (!in) {
            parsed.error = "--key-file: cannot read " + parsed.keyFile;
            return false;
        }
        // Line ends that editors append are dropped, so ABCDEFGH followed by a carriage return and
        // newline is read as eight letters. Spaces stay and make the key invalid.
        std::string key = text.str();
        while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
        if (!ServerSettings::isValidCipherKey(key)) {
            parsed.error = "--key-file: " + parsed.keyFile +
                           " does not hold a key of 8 capital "
                           "letters";
            return false;
        }
        config.key = key;
        return true;
    }
    // A variable that is set but empty is checked like another value; it does not fall through to
    // the default.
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
