/*
 * Plays random fingers, keys and wheel turns into the game. A gesture begins with a touch in
 * start(), moves one step with each advance() and leaves the list when its last touch is sent.
 * frame() does the advancing itself and then rolls for new input, so a caller uses either frame()
 * or advance() in a given frame, not both. The tap helpers search the current scene's visible
 * nodes and start a gesture on what they find.
 */
#include "soak_input.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/ime.h"
#include "engine/menu.h"
#include "engine/text_field.h"
#include "engine/utf8.h"
#include "engine/wheel.h"
#include "screens/StartMenuButton.h"
#include "soak_random.h"
#include "widgets/MyButton.h"

namespace headless::soak {
namespace {

using eng::Vec2;

// Gestures in progress at once, while finger ids go round from 1 to kFingers.
constexpr int kMaxGestures = 3;
constexpr int kFingers = 5;
constexpr float kWidth = 480, kHeight = 320;

Vec2 randomPoint(std::mt19937& rng) {
    // A little beyond the screen now and then: fingers slide off the edge.
    return {uniformF(rng, -10, kWidth + 10), uniformF(rng, -10, kHeight + 10)};
}

// The screen rectangle that `node` covers.
eng::Rect screenRect(const eng::Node* node) {
    eng::Rect box = node->boundingBox();
    const eng::Node* parent = node->parent();
    if (!parent) return box;
    // A bounding box is in the parent's coordinates, so the parent, not the node, converts its two
    // corners.
    Vec2 a = parent->convertToWorldSpace(box.origin);
    Vec2 b = parent->convertToWorldSpace({box.maxX(), box.maxY()});
    // A mirrored parent can swap the corners; the minimum and the absolute size keep the
    // rectangle's width and height from going negative.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool pressable(const eng::Node* node) {
    if (auto* item = dynamic_cast<const eng::MenuItem*>(node)) return item->isEnabled();
    return dynamic_cast<const MyButton*>(node) || dynamic_cast<const StartMenuButton*>(node);
}

bool textField(const eng::Node* node) {
    return dynamic_cast<const eng::TextField*>(node) != nullptr;
}

bool alertButton(const eng::Node* node) {
    return dynamic_cast<const MyButton*>(node) != nullptr;
}

// An invisible node hides its whole subtree. Parents come before their children, and that order
// decides which button counts as the first in tapOneOf.
void collectButtons(const eng::Node* node, bool (*wanted)(const eng::Node*),
                    std::vector<const eng::Node*>& out) {
    if (!node->isVisible()) return;
    if (wanted(node)) out.push_back(node);
    for (const auto& child : node->children()) collectButtons(child.get(), wanted, out);
}

// The first enabled menu item tagged `tag` under visible nodes only.
const eng::Node* findMenuItem(const eng::Node* node, int tag) {
    if (!node->isVisible()) return nullptr;
    if (auto* item = dynamic_cast<const eng::MenuItem*>(node))
        if (item->tag() == tag && item->isEnabled()) return item;
    for (const auto& child : node->children())
        if (const eng::Node* found = findMenuItem(child.get(), tag)) return found;
    // A disabled item with the right tag does not end the search; a later enabled one can still
    // match.
    return nullptr;
}

// A node without size still gets a range to draw from: with zero width at x = 100, the point falls
// between 100 and 101.
Vec2 pointIn(std::mt19937& rng, const eng::Rect& r) {
    return {uniformF(rng, r.minX(), r.minX() + std::max(r.size.width, 1.0f)),
            uniformF(rng, r.minY(), r.minY() + std::max(r.size.height, 1.0f))};
}

}  // namespace

std::string RandomInput::randomText(std::mt19937& rng) {
    static const char* const kBroken[] = {
        "\x80",              // a lone continuation byte
        "\xC3",              // a sequence cut short
        "\xE3\x81",          // a longer one cut short
        "\xC0\xAF",          // an overlong slash
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // beyond U+10FFFF
        "\xFF\xFE",          // bytes that never occur
    };
    // These take from one to four bytes in UTF-8: 'a' one, 0xE9 two, 0x3042 three, 0x1F680 four.
    static const char32_t kPoints[] = {'a',     'Z',     '7',    ' ',    '%',    '&',
                                       '=',     0xE9,    0x3042, 0x30C6, 0xAC00, 0x4E2D,
                                       0x1F680, 0x1F1EF, 0x200D, 0x0301, 0x7F};
    std::string text;
    // Counts pieces, not bytes, and may be 0, so an empty text comes up too.
    int length = chance(rng, 8) ? uniform(rng, 200, 5000) : uniform(rng, 0, 12);
    for (int i = 0; i < length; ++i) {
        if (chance(rng, 10))
            text += pick(rng, kBroken);
        else
            eng::text::appendUtf8(text, pick(rng, kPoints));
    }
    // The zero byte is added as a counted string, because a plain literal would end at it.
    if (chance(rng, 20)) text += std::string(1, '\0') + "tail";
    return text;
}

// Drops the gesture without notice when too many are running or its finger is still down, so a tap
// asked for is not certain to happen.
void RandomInput::start(Gesture gesture) {
    if (int(gestures_.size()) >= kMaxGestures) return;
    gesture.finger = nextFinger_;
    // Moves on before the busy check, so a finger that is held down does not block the next
    // attempt. After 5 comes 5 % 5 + 1 = 1.
    nextFinger_ = nextFinger_ % kFingers + 1;
    for (const Gesture& g : gestures_)
        if (g.finger == gesture.finger) return;  // that finger is busy
    runner_.touch(eng::TouchPhase::Began, gesture.finger, gesture.from.x, gesture.from.y);
    gestures_.push_back(gesture);
}

void RandomInput::advance() {
    for (Gesture& g : gestures_) {
        ++g.done;
        // The share of the way covered. From x = 100 to 180 in 4 frames, the moves are at 120, 140
        // and 160 and the finger lifts at 180; a gesture of one frame has no move at all.
        float t = std::min(1.0f, float(g.done) / float(g.frames));
        Vec2 at{g.from.x + (g.to.x - g.from.x) * t, g.from.y + (g.to.y - g.from.y) * t};
        if (g.done < g.frames)
            runner_.touch(eng::TouchPhase::Moved, g.finger, at.x, at.y);
        else
            runner_.touch(g.cancel ? eng::TouchPhase::Cancelled : eng::TouchPhase::Ended, g.finger,
                          at.x, at.y);
    }
    // Finished gestures go only after the loop, as erasing inside it would upset the iteration.
    std::erase_if(gestures_, [](const Gesture& g) { return g.done >= g.frames; });
}

void RandomInput::liftAll() {
    // One short of the end, so the step in advance() finishes every gesture at its end point and
    // empties the list.
    for (Gesture& g : gestures_) g.done = g.frames - 1;
    advance();
}

void RandomInput::tap(Vec2 at) {
    // The leading 0 is a placeholder that start() replaces with a finger.
    start({0, at, at, uniform(rng_, 1, 8), 0, false});
}

void RandomInput::swipe(Vec2 from, Vec2 by, int frames) {
    // About one swipe in twenty ends as cancelled instead of lifted.
    start({0, from, {from.x + by.x, from.y + by.y}, frames, 0, chance(rng_, 20)});
}

void RandomInput::tapNode(const eng::Node* node) {
    tap(pointIn(rng_, screenRect(node)));
}

// True means that a button was found, even if start() then dropped the tap. With `first`, the
// choice is the first in tree order instead of a random one.
bool RandomInput::tapOneOf(bool (*wanted)(const eng::Node*), bool first) {
    eng::Scene* scene = eng::Director::instance().currentScene();
    if (!scene) return false;
    std::vector<const eng::Node*> buttons;
    collectButtons(scene, wanted, buttons);
    if (buttons.empty()) return false;
    tapNode(buttons[first ? 0 : size_t(uniform(rng_, 0, int(buttons.size()) - 1))]);
    return true;
}

bool RandomInput::tapButton() {
    return tapOneOf(pressable);
}

bool RandomInput::tapAlertButton(bool first) {
    return tapOneOf(alertButton, first);
}

bool RandomInput::tapMenuItem(int tag) {
    eng::Scene* scene = eng::Director::instance().currentScene();
    const eng::Node* item = scene ? findMenuItem(scene, tag) : nullptr;
    if (!item) return false;  // none that a finger could reach
    tapNode(item);
    return true;
}

// Sends its text whether or not a field is listening; frame() checks that before calling. The
// composition and the deletions come before the insertion, so they act on what was there already.
void RandomInput::typeText() {
    eng::Ime& ime = eng::Ime::instance();
    if (chance(rng_, 4)) ime.setComposition(randomText(rng_));
    if (chance(rng_, 3))
        for (int i = uniform(rng_, 1, 12); i > 0; --i) ime.deleteBackward();
    ime.insertText(randomText(rng_));
    if (chance(rng_, 2)) ime.insertText("\n");
    ++typedTexts_;
}

void RandomInput::back() {
    eng::Director::instance().keypadDispatcher().dispatchBack();
}

void RandomInput::frame() {
    // Running gestures move first, so one started below gets its first step in the next frame. The
    // rolls are independent, and several can succeed in one frame.
    advance();
    if (chance(rng_, 25)) tapButton();
    if (chance(rng_, 60)) tap(randomPoint(rng_));
    if (chance(rng_, 150)) tapOneOf(textField);  // the keyboard comes up for typing
    if (chance(rng_, 30)) {
        // Mostly swipes in the eight directions the game knows, now and then any stroke.
        static const Vec2 kDirections[] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                           {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        Vec2 d = pick(rng_, kDirections);
        float length = uniformF(rng_, 10, 160);
        Vec2 by = chance(rng_, 4) ? Vec2{uniformF(rng_, -300, 300), uniformF(rng_, -300, 300)}
                                  : Vec2{d.x * length, d.y * length};
        swipe(randomPoint(rng_), by, uniform(rng_, 1, 12));
    }
    if (chance(rng_, 1500)) back();
    if (eng::Ime::instance().attached() && chance(rng_, 40)) typeText();
    if (chance(rng_, 200)) {
        eng::WheelEvent turn{randomPoint(rng_), {uniformF(rng_, -3, 3), uniformF(rng_, -3, 3)}};
        eng::Director::instance().wheelDispatcher().dispatch(turn);
    }
}

}  // namespace headless::soak
