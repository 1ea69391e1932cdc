#include "engine/message_box.h"

#include <utility>

#include "engine/log.h"

namespace eng {
namespace {

struct State {
    MessageBoxHandler handler;
    std::vector<MessageBox> shown;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void showMessageBox(const std::string& title, const std::string& text) {
    State& s = state();
    log::line("message box: " + title + ": " + text);
    s.shown.push_back({title, text});
    // A copy, so a handler that replaces itself does not destroy the function that is running.
    if (MessageBoxHandler handler = s.handler) handler(title, text);
}

void setMessageBoxHandler(MessageBoxHandler handler) {
    state().handler = std::move(handler);
}

const std::vector<MessageBox>& shownMessageBoxes() {
    return state().shown;
}

std::vector<MessageBox> takeShownMessageBoxes() {
    return std::exchange(state().shown, {});
}

}  // namespace eng
