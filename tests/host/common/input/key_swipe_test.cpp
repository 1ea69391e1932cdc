#include "key_swipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/layer.h"
#include "engine_fixture.h"
#include "play/ShuttleMove.h"
#include "screens/Tutorial.h"

namespace hostcommon {
namespace {

using namespace shuttle_move;

// Judges every touch as the tutorial does, with its shortest swipe (the longest of the game's).
class TutorialJudge : public eng::Layer {
  public:
    TutorialJudge() { setTouchEnabled(true); }
    void touchesBegan(const eng::TouchList& touches) override {
        for (eng::Touch* t : touches) starts_[t->id()] = t->location();
    }
    void touchesMoved(const eng::TouchList& touches) override { judge(touches); }
    void touchesEnded(const eng::TouchList& touches) override { judge(touches); }

    int judged = kNoSwipe;

  private:
    void judge(const eng::TouchList& touches) {
        eng::Vec2 start, current;
        for (eng::Touch* t : touches) {
            int bits = judgeSwipe(starts_, t, Tutorial::kSwipeMinLength, start, current);
            if (bits > 0) judged = bits;
        }
    }
    std::map<int, eng::Vec2> starts_;
};

class KeySwipeTest : public eng::test::EngineTest {};

// A key swipe is a swipe wherever the game judges one: in every direction, diagonals
// included, at the frame sizes of a window, a page or a phone.
TEST_F(KeySwipeTest, EveryDirectionIsASwipeOfItsSectorEvenForTheTutorial) {
    const float d = float(M_SQRT1_2);
    const struct {
        eng::Vec2 direction;
        int bits;
    } directions[] = {
        {{0, 1}, kUp},
        {{0, -1}, kDown},
        {{-1, 0}, kLeft},
        {{1, 0}, kRight},
        {{d, d}, kUp | kRight},
        {{-d, d}, kUp | kLeft},
        {{-d, -d}, kDown | kLeft},
        {{d, -d}, kDown | kRight},
    };
    for (eng::Size frame : {eng::Size{480, 320}, eng::Size{960, 640}, eng::Size{750, 500},
                            eng::Size{1440, 960}, eng::Size{1620, 1080}}) {
        director().setFrameSize(frame);
        for (const auto& c : directions) {
            auto judge = eng::make<TutorialJudge>();
            scene()->addChild(judge.get());
            KeySwipePlayer swipes;
            swipes.queue(c.direction);
            for (int i = 0; i < 3; ++i) swipes.step();
            EXPECT_TRUE(swipes.idle());
            EXPECT_EQ(judge->judged, c.bits)
                << "direction " << c.direction.x << ", " << c.direction.y << " in a frame of "
                << frame.width << " x " << frame.height;
            judge->removeFromParent(true);
        }
    }
}

}  // namespace
}  // namespace hostcommon
