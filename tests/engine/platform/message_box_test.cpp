/*
 * Checks that a message box is recorded and logged, and is passed to the host's handler if there
 * is one. Two boxes are shown, but the handler removes itself during the first.
 */
#include "engine/message_box.h"

#include <gtest/gtest.h>

#include "engine/log.h"

namespace eng {
namespace {

TEST(MessageBoxTest, RecordsLogsAndCallsTheHostsHandler) {
    log::setEcho(false);
    log::clear();
    std::vector<std::string> handled;
    setMessageBoxHandler([&](const std::string& title, const std::string& text) {
        handled.push_back(title + "|" + text);
        setMessageBoxHandler(nullptr);  // a handler may remove itself while it runs
    });

    showMessageBox("Error", "No connection");
    showMessageBox("Notice", "");

    // The second box finds no handler, yet it is still among the recorded ones below.
    EXPECT_EQ(handled, std::vector<std::string>{"Error|No connection"});
    std::vector<MessageBox> shown = takeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_EQ(shown[0].text, "No connection");
    EXPECT_EQ(shown[1].title, "Notice");
    // Taking the list also empties it. The copy in shown is unaffected.
    EXPECT_TRUE(shownMessageBoxes().empty());
    EXPECT_EQ(log::lines().front(), "message box: Error: No connection");
}

}  // namespace
}  // namespace eng
