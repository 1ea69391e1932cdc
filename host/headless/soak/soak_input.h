#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"
#include "runner.h"

namespace headless::soak {

// A random player's hands: fingers that tap and swipe (a few at once), the back key, the keyboard
// (valid, broken and very long texts) and the mouse wheel. Gestures last several frames; call
// `frame` once before every engine frame.
class RandomInput {
  public:
    RandomInput(Runner& runner, std::mt19937& rng) : runner_(runner), rng_(rng) {}

    // One frame of random play.
    void frame();
    // One frame of the gestures under way only.
    void advance();
    // Ends every gesture, as lifted fingers, so another driver can take over.
    void liftAll();

    // A tap at (x, y) over the next frames.
    void tap(eng::Vec2 at);
    // A tap on a random visible button, menu item or title button of the running scene; false
    // when there is none.
    bool tapButton();
    // A tap on a button of an open alert, its first or a random one; false when no alert is open.
    bool tapAlertButton(bool first = false);
    // A tap on the enabled, visible menu item tagged `tag`; false when there is none.
    bool tapMenuItem(int tag);
    // A tap somewhere on what `node` covers of the screen.
    void tapNode(const eng::Node* node);
    void swipe(eng::Vec2 from, eng::Vec2 by, int frames);
    void typeText();
    void back();
    long typedTexts() const { return typedTexts_; }

    // Texts a keyboard may send: valid, broken and long.
    static std::string randomText(std::mt19937& rng);

  private:
    struct Gesture {
        int finger = 0;
        eng::Vec2 from, to;
        int frames = 1, done = 0;
        bool cancel = false;
    };
    void start(Gesture gesture);
    bool tapOneOf(bool (*wanted)(const eng::Node*), bool first = false);

    Runner& runner_;
    std::mt19937& rng_;
    std::vector<Gesture> gestures_;
    int nextFinger_ = 1;
    long typedTexts_ = 0;
};

}  // namespace headless::soak
