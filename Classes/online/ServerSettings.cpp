/*
 * Keeps one process-wide set of values, filled from the environment on first use and changed in
 * place by the setters and by reload. Input that fails its check leaves the earlier value or
 * default standing.
 */
#include "online/ServerSettings.h"

#include <cstdlib>

#include "engine/log.h"

namespace {

// The address must not be empty, since back() needs a last character; both callers test for that
// first.
std::string withTrailingSlash(const std::string& address) {
    return address.back() == '/' ? address : address + '/';
}

}  // namespace

struct ServerSettings::Values {
    std::string baseAddress = kDefaultBaseAddress;
    std::string cipherKey = kDefaultCipherKey;
};

ServerSettings::Values& ServerSettings::values() {
    // Created on first use and never deleted, so the settings stay readable while static objects
    // are destroyed at exit.
    static Values* v = new Values(fromEnvironment());
    return *v;
}

ServerSettings::Values ServerSettings::fromEnvironment() {
    Values read;
    const char* address = std::getenv("TUMBLEPORT_SERVER_URL");
    if (address && *address) read.baseAddress = withTrailingSlash(address);
    if (const char* key = std::getenv("TUMBLEPORT_CIPHER_KEY")) {
        if (isValidCipherKey(key)) {
            read.cipherKey = key;
        } else {
            // The message names the variable but not its value, which keeps the key out of the
            // log. A variable set to an empty text also ends up here.
            eng::log::line("TUMBLEPORT_CIPHER_KEY is not 8 capital letters; using the default");
        }
    }
    return read;
}

void ServerSettings::reload() {
    // Assigns into the existing object, so references handed out by the getters stay valid and
    // show the new values.
    values() = fromEnvironment();
}

const std::string& ServerSettings::baseAddress() {
    return values().baseAddress;
}

const std::string& ServerSettings::cipherKey() {
    return values().cipherKey;
}

void ServerSettings::setBaseAddress(const std::string& address) {
    if (!address.empty()) values().baseAddress = withTrailingSlash(address);
}

bool ServerSettings::setCipherKey(const std::string& key) {
    if (!isValidCipherKey(key)) return false;
    values().cipherKey = key;
    return true;
}

bool ServerSettings::isValidCipherKey(const std::string& key) {
    if (key.size() != 8) return false;
    for (char c : key) {
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}
