#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

struct MessageBox {
    std::string title;
    std::string text;
};

// Shows a native message box. Every call is logged and recorded; a host that can show a real box
// installs a handler for it.
void showMessageBox(const std::string& title, const std::string& text);

using MessageBoxHandler = std::function<void(const std::string& title, const std::string& text)>;
// An empty handler removes the installed one.
void setMessageBoxHandler(MessageBoxHandler handler);

const std::vector<MessageBox>& shownMessageBoxes();
// The message boxes shown since the previous call; forgets them.
std::vector<MessageBox> takeShownMessageBoxes();

}  // namespace eng
