/*
 * Runs lists of command-line words through `parseServerOptions` and checks the one result that
 * carries the configuration, the help flag, the key file name and an error text. An empty error
 * means the words were accepted. Where the key matters, the same result goes on to `resolveKey`,
 * which either settles `config.key` in place or returns false and fills in `error`. Error texts
 * must name the culprit without repeating a key.
 */
#include <gtest/gtest.h>

#include "server_options.h"

namespace {

using tpserver::parseServerOptions;

TEST(ServerOptionsTest, ReadsEveryOptionWithItsDefaults) {
    auto defaults = parseServerOptions({});
    EXPECT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.config.listen, "127.0.0.1");
    EXPECT_EQ(defaults.config.port, 8765);
    EXPECT_EQ(defaults.config.databasePath, "tumbleport.db");
    EXPECT_EQ(defaults.config.key, "");  // the shared setting

    auto all = parseServerOptions(
        {"--listen", "0.0.0.0", "--port", "0", "--postgres", "dbname=x", "--key", "ABCDEFGH"});
    EXPECT_EQ(all.error, "");
    EXPECT_EQ(all.config.listen, "0.0.0.0");
    EXPECT_EQ(all.config.port, 0);
    EXPECT_EQ(all.config.postgres, "dbname=x");
    EXPECT_EQ(all.config.key, "ABCDEFGH");
    EXPECT_TRUE(parseServerOptions({"--help"}).help);

    // A peer limit of 0 is a valid value; -1 is refused in the next test.
    auto more = parseServerOptions({"--web", "site", "--peer-limit", "0", "--key-file", "k"});
    EXPECT_EQ(more.error, "");
    EXPECT_EQ(more.config.webDir, "site");
    EXPECT_EQ(more.config.limits.connectionsPerPeer, 0);
    EXPECT_EQ(more.keyFile, "k");
}

TEST(ServerOptionsTest, ABadOptionNamesItselfButNeverTheKey) {
    const std::vector<std::string> cases[] = {
        {"--bogus"},
        {"--port"},
        {"--port", "70000"},
        {"--port", "8x"},
        {"--db", "a.db", "--postgres", "dbname=x"},
        {"--key", "secretkey"},
        {"--db", ""},
        {"--key", "ABCDEFGH", "--key-file", "k"},
        {"--peer-limit", "-1"},
    };
    // The first word of each case is the one the message must contain, so for the `--db` and
    // `--postgres` pair, naming only `--postgres` would fail.
    for (const auto& args : cases) {
        auto parsed = parseServerOptions(args);
        EXPECT_NE(parsed.error, "") << args[0];
        EXPECT_NE(parsed.error.find(args[0]), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.find("secretkey"), std::string::npos) << parsed.error;
    }
}

TEST(ServerOptionsTest, TheKeyIsSettledOnceAndABadOneIsNeverEchoed) {
    // The order of precedence: a key given as an option beats the second argument, that argument
    // beats the built-in key, and null selects the built-in one.
    auto fromOption = parseServerOptions({"--key", "ABCDEFGH"});
    EXPECT_TRUE(tpserver::resolveKey(fromOption, "ZZZZZZZZ"));
    EXPECT_EQ(fromOption.config.key, "ABCDEFGH");
    auto fromSetting = parseServerOptions({});
    EXPECT_TRUE(tpserver::resolveKey(fromSetting, "ZZZZZZZZ"));
    EXPECT_EQ(fromSetting.config.key, "ZZZZZZZZ");
    auto shipped = parseServerOptions({});
    EXPECT_TRUE(tpserver::resolveKey(shipped, nullptr));
    EXPECT_EQ(shipped.config.key, "QAMVTREW");
    auto bad = parseServerOptions({});
    EXPECT_FALSE(tpserver::resolveKey(bad, "secretkey"));
    EXPECT_NE(bad.error.find("TUMBLEPORT_CIPHER_KEY"), std::string::npos);
    EXPECT_EQ(bad.error.find("secretkey"), std::string::npos);
}

}  // namespace
