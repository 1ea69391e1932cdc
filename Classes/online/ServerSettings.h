#pragma once

#include <string>

// The two settings the game shares with its score server: the server's base address (scheme,
// host, port and a trailing slash) and the cipher key of its queries. Each starts at its shipped
// default, unless the environment variable TUMBLEPORT_SERVER_URL or TUMBLEPORT_CIPHER_KEY gives
// another value; a host option may set either before the first request. Neither value is ever
// written to the log.
class ServerSettings {
  public:
    static constexpr const char* kDefaultBaseAddress = "http://127.0.0.1:8765/";
    static constexpr const char* kDefaultCipherKey = "QAMVTREW";

    static const std::string& baseAddress();
    static const std::string& cipherKey();

    // A trailing slash is added when missing; an empty address keeps the current one.
    static void setBaseAddress(const std::string& address);
    // The key must be 8 ASCII capital letters; any other text keeps the current key.
    static bool setCipherKey(const std::string& key);
    static bool isValidCipherKey(const std::string& key);
    // Forgets what a host option set and reads the environment again. Between test cases.
    static void reload();

  private:
    struct Values;
    static Values& values();
    static Values fromEnvironment();
};
