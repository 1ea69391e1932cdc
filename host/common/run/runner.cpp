/*
 * Plays a parsed script against the engine: run() takes the commands in order and turns each into
 * frame steps, input events, a dump line or a call to a handler the host registered. Of the
 * built-in commands only "frames" and "swipe" step the engine, both through frames(); the others
 * act between two steps. touches_ carries the fingers that are down from one command to the next,
 * so sections, handlers and the first-frame callback should be set before run().
 */
#include "runner.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/ime.h"
#include "engine/log.h"

namespace headless {

using namespace eng;

void Runner::addSection(std::string name, std::function<std::string()> json) {
    sections_.emplace_back(std::move(name), std::move(json));
}

void Runner::addCommand(std::string name, std::function<void(const Command&)> handler) {
    commands_[std::move(name)] = std::move(handler);
}

void Runner::frames(long count) {
    // The end is tested before each step, so "frames 100" stops early once the director has ended.
    for (long i = 0; i < count && !Director::instance().hasEnded(); ++i) {
        Director::instance().step(kFrame);
        // The member is emptied before the call, so the callback runs once and may itself register
        // another one.
        if (firstFrameDone_) std::exchange(firstFrameDone_, nullptr)();
    }
}

void Runner::touch(TouchPhase phase, int id, float x, float y) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [id](const auto& t) { return t->id() == id; });
    Director& d = Director::instance();
    Vec2 view = d.designToView({x, y});
    if (phase == TouchPhase::Began) {
        if (it != touches_.end()) return;  // that finger is already down
        touches_.push_back(make<Touch>(id));
        touches_.back()->begin(view);
        d.touchDispatcher().dispatch(phase, {touches_.back().get()});
        return;
    }
    if (it == touches_.end()) return;  // a finger that is not down
    // This copy of the handle serves the rest of the call, because erase() destroys the vector's
    // handle and invalidates `it`.
    Ptr<Touch> t = *it;
    t->moveTo(view);
    // The finger leaves the list before the event goes out, so a listener that calls touch() again
    // already finds this id free.
    if (phase != TouchPhase::Moved) touches_.erase(it);
    d.touchDispatcher().dispatch(phase, {t.get()});
}

std::string Runner::dump() const {
    return dumpJson(long(Director::instance().frameCount()), sections_);
}

int Runner::run(const std::vector<Command>& commands, std::ostream& out) {
    for (const Command& c : commands) {
        // Unchecked access: it relies on parseScript having filled as many numbers as the
        // command's grammar asks for.
        auto num = [&](size_t i) { return float(c.numbers[i]); };
        if (c.name == "frames") {
            frames(long(c.numbers[0]));
        } else if (c.name == "down" || c.name == "move" || c.name == "up" || c.name == "cancel") {
            TouchPhase phase = c.name == "down"   ? TouchPhase::Began
                               : c.name == "move" ? TouchPhase::Moved
                               : c.name == "up"   ? TouchPhase::Ended
                                                  : TouchPhase::Cancelled;
            touch(phase, int(c.numbers[0]), num(1), num(2));
        } else if (c.name == "swipe") {
            // A finger of its own, so a swipe never mixes with touches the script holds down.
            constexpr int kSwipeId = 1000;
            // The last two numbers are a distance, not an end point: "swipe 100 200 50 0" presses
            // at (100, 200), moves to (150, 200) a frame later and lifts there after a second
            // frame.
            float x = num(0), y = num(1);
            touch(TouchPhase::Began, kSwipeId, x, y);
            frames(1);
            touch(TouchPhase::Moved, kSwipeId, x + num(2), y + num(3));
            frames(1);
            touch(TouchPhase::Ended, kSwipeId, x + num(2), y + num(3));
        } else if (c.name == "back") {
            Director::instance().keypadDispatcher().dispatchBack();
        } else if (c.name == "text") {
            Ime::instance().insertText(c.args[0]);
            Ime::instance().insertText("\n");
        } else if (c.name == "type") {
            Ime::instance().insertText(c.args[0]);
        } else if (c.name == "erase") {
            Ime::instance().deleteBackward();
        } else if (c.name == "compose") {
            Ime::instance().setComposition(c.args[0]);
        } else if (c.name == "wheel") {
            Director::instance().wheelDispatcher().dispatch({{num(0), num(1)}, {num(2), num(3)}});
        } else if (c.name == "dump") {
            out << dump() << '\n' << std::flush;
        } else if (auto it = commands_.find(c.name); it != commands_.end()) {
            // Reached only when no built-in name matched, so a handler cannot replace a built-in
            // command; a name without a handler has no effect.
            it->second(c);
        }
    }
    return 0;
}

}  // namespace headless
