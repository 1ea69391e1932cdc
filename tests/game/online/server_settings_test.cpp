#include <gtest/gtest.h>

#include <cstdlib>

#include "online/ServerSettings.h"

// Each case runs in its own process, so the settings are read afresh from the environment.

TEST(ServerSettingsTest, ShipsWithItsDefaults) {
    unsetenv("TUMBLEPORT_SERVER_URL");
    unsetenv("TUMBLEPORT_CIPHER_KEY");
    EXPECT_EQ(ServerSettings::baseAddress(), ServerSettings::kDefaultBaseAddress);
    EXPECT_EQ(ServerSettings::cipherKey(), "QAMVTREW");
}

TEST(ServerSettingsTest, TheEnvironmentOverridesBoth) {
    setenv("TUMBLEPORT_SERVER_URL", "http://scores.test:9000", 1);
    setenv("TUMBLEPORT_CIPHER_KEY", "ABCDEFGH", 1);
    EXPECT_EQ(ServerSettings::baseAddress(), "http://scores.test:9000/");
    EXPECT_EQ(ServerSettings::cipherKey(), "ABCDEFGH");
}

TEST(ServerSettingsTest, AnInvalidKeyKeepsTheCurrentOne) {
    setenv("TUMBLEPORT_CIPHER_KEY", "short", 1);
    EXPECT_EQ(ServerSettings::cipherKey(), "QAMVTREW");
    for (const char* bad : {"", "ABCDEFG", "ABCDEFGHI", "ABCDEFGh", "ABCD EFG", "ABCDEFG1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ServerSettings::setCipherKey(bad));
        EXPECT_EQ(ServerSettings::cipherKey(), "QAMVTREW");
    }
    EXPECT_TRUE(ServerSettings::setCipherKey("ZYXWVUTS"));
    EXPECT_EQ(ServerSettings::cipherKey(), "ZYXWVUTS");
}

TEST(ServerSettingsTest, AHostOptionSetsTheAddressWithItsTrailingSlash) {
    ServerSettings::setBaseAddress("http://127.0.0.1:4000");
    EXPECT_EQ(ServerSettings::baseAddress(), "http://127.0.0.1:4000/");
    ServerSettings::setBaseAddress("http://h/x/");
    EXPECT_EQ(ServerSettings::baseAddress(), "http://h/x/");
    ServerSettings::setBaseAddress("");
    EXPECT_EQ(ServerSettings::baseAddress(), "http://h/x/");
}
