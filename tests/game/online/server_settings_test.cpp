/*
 * Checks where the server address and the cipher key come from: built-in defaults, environment
 * variables, or the setters. The settings are static and outlive a case, so the fixture clears the
 * variables and reloads before and after each one. Input that cannot be used leaves the current
 * value in place.
 */
#include "online/ServerSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log.h"

namespace {

// Each case starts from an environment without the two variables, and the settings read again.
class ServerSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { readEnvironment(nullptr, nullptr); }
    void TearDown() override { readEnvironment(nullptr, nullptr); }

    // Sets (or, for null, unsets) the two variables and reads the settings from them again.
    static void readEnvironment(const char* address, const char* key) {
        put("TUMBLEPORT_SERVER_URL", address);
        put("TUMBLEPORT_CIPHER_KEY", key);
        ServerSettings::reload();
    }

  private:
    static void put(const char* name, const char* value) {
        // A null has to remove the variable, since setting it to an empty text would still leave
        // it defined.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
};

TEST_F(ServerSettingsTest, ShipsWithItsDefaults) {
    EXPECT_EQ(ServerSettings::baseAddress(), ServerSettings::kDefaultBaseAddress);
    EXPECT_EQ(ServerSettings::cipherKey(), "QAMVTREW");
}

TEST_F(ServerSettingsTest, TheEnvironmentOverridesBoth) {
    readEnvironment("http://scores.test:9000", "ABCDEFGH");
    EXPECT_EQ(ServerSettings::baseAddress(), "http://scores.test:9000/");
    EXPECT_EQ(ServerSettings::cipherKey(), "ABCDEFGH");
}

TEST_F(ServerSettingsTest, AnInvalidKeyKeepsTheCurrentOne) {
    // Older log lines are dropped, so the comparison below sees only what this reload wrote.
    eng::log::clear();
    readEnvironment(nullptr, "short");
    EXPECT_EQ(ServerSettings::cipherKey(), "QAMVTREW");
    EXPECT_EQ(eng::log::takeLines(), std::vector<std::string>{
                                         "TUMBLEPORT_CIPHER_KEY is not 8 capital letters; "
                                         "using the default"});
    // The bad keys cover the empty text, one letter too few, one too many, a lower-case letter, a
    // space and a digit.
    for (const char* bad : {"", "ABCDEFG", "ABCDEFGHI", "ABCDEFGh", "ABCD EFG", "ABCDEFG1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ServerSettings::setCipherKey(bad));
        EXPECT_EQ(ServerSettings::cipherKey(), "QAMVTREW");
    }
    EXPECT_TRUE(ServerSettings::setCipherKey("ZYXWVUTS"));
    EXPECT_EQ(ServerSettings::cipherKey(), "ZYXWVUTS");
}

TEST_F(ServerSettingsTest, AHostOptionSetsTheAddressWithItsTrailingSlash) {
    ServerSettings::setBaseAddress("http://127.0.0.1:4000");
    EXPECT_EQ(ServerSettings::baseAddress(), "http://127.0.0.1:4000/");
    ServerSettings::setBaseAddress("http://h/x/");
    EXPECT_EQ(ServerSettings::baseAddress(), "http://h/x/");
    // An empty address is ignored and does not turn into a lone slash.
    ServerSettings::setBaseAddress("");
    EXPECT_EQ(ServerSettings::baseAddress(), "http://h/x/");
}

}  // namespace
