/*
 * Steps line-boom rows through a test scene and pins the 300-frame cycle that phaseCounter drives:
 * warning sprites up to 239, the boom from 240 to 299, then back to 0. A typical test gets a row
 * from makeStreet, overwrites its counter or the shuttle's position, steps the engine and reads
 * back sprites, schedules, sounds and checkBoom. The row looks up the shuttle in the shared store,
 * so moving the pod there is enough to change what it strikes, whether it is heard and whether it
 * goes dormant.
 */
#include "field/LineBoomStreet.h"

#include <gtest/gtest.h>

#include "field_fixture.h"

namespace field_test {
namespace {

using eng::RecordingAudio;

class LineBoomStreetTest : public FieldTest {
  protected:
    // A line-boom row at field y `row` in the running scene, the shuttle on the row.
    LineBoomStreet* makeStreet(int round, int row, int createHeight = 0) {
        // The layer offset must be in the store before createStreet, which draws the row relative
        // to it: row 1600 with an offset of 1000 is centred at 1600 - 1000 + 16 = 616. startRound
        // also puts the shuttle on the start cell, so the move onto the row has to come after it.
        startRound(round, 1, createHeight + 128, createHeight);
        store->pod->position = {224, float(row)};
        street = eng::make<LineBoomStreet>();
        street->createStreet(kStreetLineBoom, row);
        scene()->addChild(street.get());
        return street.get();
    }

    // The boom sounds played since the last call.
    std::vector<std::string> boomSounds() {
        std::vector<std::string> names;
        // Taking the calls empties the recording, so calls of other kinds are dropped here as
        // well. Effects are kept whatever their name, so an unexpected one fails the comparison.
        for (const auto& call : recordedAudio().takeCalls())
            if (call.op == RecordingAudio::Op::playEffect) names.push_back(call.name);
        return names;
    }

    // Keeps the row alive after it leaves the scene, so the raw pointer from makeStreet stays
    // readable until the next makeStreet or a reset.
    eng::Ptr<LineBoomStreet> street;
};

TEST_F(LineBoomStreetTest, DrawsItsPhaseThenItsVariantAndBuildsTheWarningSprites) {
    for (long seed : {1L, 4L, 5L, 12345L}) {
        SCOPED_TRACE(seed);
        srand48(seed);
        // The row is made from the same seed, so its first draw must be the phase and its second
        // the variant; swapping them or drawing anything earlier breaks the match. The phase is
        // taken modulo 240, so a new row starts somewhere in the warning and not in mid-boom.
        long phase = lrand48(), variant = lrand48();
        startRound(1, 1, 1128, 1000);
        srand48(seed);
        auto s = eng::make<LineBoomStreet>();
        s->createStreet(kStreetLineBoom, 1600);
        EXPECT_EQ(s->phaseCounter, int(phase % 240));
        EXPECT_EQ(s->boomVariant, int(variant % 2));
        EXPECT_FALSE(s->dormant);

        // Beam, left scanner, right scanner (tinted black) and the hidden strip, in that order,
        // hanging from their left ends on the row's centre line.
        const std::vector<eng::Node*> order = {s->beamSprite, s->scannerLeft, s->scannerRight,
                                               s->boomImage};
        ASSERT_EQ(s->childCount(), 4u);
        for (size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(s->children()[i].get(), order[i]);
            EXPECT_EQ(order[i]->anchorPoint(), eng::Vec2(0, 0.5f));
            EXPECT_EQ(order[i]->position().y, 616);
        }
        EXPECT_EQ(s->scannerLeft->position().x, 0);
        EXPECT_EQ(s->scannerRight->position().x, 480);
        EXPECT_EQ(s->scannerRight->color(), (eng::Color3{0, 0, 0}));
        EXPECT_EQ(s->scannerLeft->color(), eng::kWhite);
        EXPECT_TRUE(s->beamSprite->isVisible());
        EXPECT_FALSE(s->boomImage->isVisible());
        EXPECT_EQ(s->boomImage->runningActionCount(), 1u);  // the strip animates while hidden
        float frameHeight = s->boomVariant == LineBoomStreet::kFire ? 55 : 40;
        EXPECT_EQ(s->boomImage->textureRect(), (eng::Rect{0, 0, 480, frameHeight}));
        EXPECT_TRUE(s->isScheduled(&LineBoomStreet::myAnimation));
        EXPECT_TRUE(s->isScheduled(&LineBoomStreet::checkScreenOut));
    }
}

TEST_F(LineBoomStreetTest, RowIsWorthTwiceTheRoundPlus24) {
    struct Case {
        int round, points;
    };
    // The sum is doubled as a whole: round 1 gives (1 + 24) * 2 = 50 and round 9 gives 33 * 2 =
    // 66. Rounds 128 and 129 show that the value is still growing there.
    for (const Case& c : {Case{1, 50}, Case{9, 66}, Case{128, 304}, Case{129, 306}}) {
        makeStreet(c.round, 384);
        EXPECT_EQ(street->pointValue, c.points) << c.round;
        street->removeFromParent(true);
    }
}

TEST_F(LineBoomStreetTest, CycleWarnsWithClosingFadingScannersThenBooms) {
    struct Case {
        int before;  // phaseCounter before the frame
        int after;
        float scannerX;  // left scanner; the right one at 480 - x
        int opacity;
        bool boomShown;
    };
    // During the warning the left scanner's x equals the new counter, and the opacity is 255 minus
    // twice the counter, held at 0: 64 gives 127, 127 gives 1, and 128 would give -1. From 240 the
    // scanners stay where 239 left them, until 299 wraps to 0 and returns them to the ends at full
    // opacity.
    const Case cases[] = {
        {0, 1, 1, 253, false},     {63, 64, 64, 127, false},  {126, 127, 127, 1, false},
        {127, 128, 128, 0, false}, {238, 239, 239, 0, false}, {239, 240, 239, 0, true},
        {240, 241, 239, 0, true},  {298, 299, 239, 0, true},  {299, 0, 0, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        LineBoomStreet* s = makeStreet(1, 384);
        s->phaseCounter = c.before;
        // Where a frame of the warning before would have left the scanners.
        s->scannerLeft->setPosition(239, 16 + 384);
        s->scannerRight->setPosition(480 - 239, 16 + 384);
        s->scannerLeft->setOpacity(0);
        s->scannerRight->setOpacity(0);
        // Setting the counter to 240 or more skips the frame that swaps the sprites, so the swap
        // is made by hand. The case starting at 239 is left alone because its own step has to do
        // it.
        if (c.before >= 240) {
            s->beamSprite->setVisible(false);
            s->scannerLeft->setVisible(false);
            s->scannerRight->setVisible(false);
            s->boomImage->setVisible(true);
        }
        step();
        EXPECT_EQ(s->phaseCounter, c.after);
        EXPECT_EQ(s->scannerLeft->position(), eng::Vec2(c.scannerX, 400));
        EXPECT_EQ(s->scannerRight->position(), eng::Vec2(480 - c.scannerX, 400));
        EXPECT_EQ(s->scannerLeft->opacity(), c.opacity);
        EXPECT_EQ(s->scannerRight->opacity(), c.opacity);
        EXPECT_EQ(s->boomImage->isVisible(), c.boomShown);
        for (eng::Node* warning : {s->beamSprite, s->scannerLeft, s->scannerRight})
            EXPECT_EQ(warning->isVisible(), !c.boomShown);
        s->removeFromParent(true);
    }
}

TEST_F(LineBoomStreetTest, StrikesTheShuttleOnlyDuringTheBoomAndWithin20OfTheRow) {
    LineBoomStreet* s = makeStreet(1, 1600, 1000);
    s->stopMyAnimation();
    struct Case {
        int phase;
        float shuttleY;
        int code;
    };
    // The distance limit is open: 19.9 away on either side is struck, exactly 20 is not. At 240
    // the boom does not strike yet, which leaves 241 to 299, or 59 frames.
    const Case cases[] = {
        {241, 1600, 4}, {299, 1600, 4},    {240, 1600, 0},    {0, 1600, 0},
        {239, 1600, 0}, {250, 1619.9f, 4}, {250, 1580.1f, 4}, {250, 1620, 0},
        {250, 1580, 0}, {250, 1632, 0},    {250, 1568, 0},
    };
    for (const Case& c : cases) {
        s->phaseCounter = c.phase;
        store->pod->position = {224, c.shuttleY};
        EXPECT_EQ(s->checkBoom(), c.code) << c.phase << " at " << c.shuttleY;
    }
}

// 239 is the highest phase a new row can draw, so this is the shortest warning possible. The steps
// lead to 240 (shown, no strike), 241 (strikes), 58 more to 299 (still strikes) and one more to 0.
TEST_F(LineBoomStreetTest, ARowMadeAt239BoomsOnItsFirstFrameAndStrikesFromTheSecond) {
    LineBoomStreet* s = makeStreet(1, 384);
    s->phaseCounter = 239;
    EXPECT_EQ(s->checkBoom(), 0);
    step();
    EXPECT_TRUE(s->boomImage->isVisible());
    EXPECT_EQ(s->checkBoom(), 0);
    step();
    EXPECT_EQ(s->checkBoom(), 4);
    step(58);
    EXPECT_EQ(s->phaseCounter, 299);
    EXPECT_EQ(s->checkBoom(), 4);
    step();
    EXPECT_EQ(s->checkBoom(), 0);
    // A whole cycle later it booms again.
    step(240);
    EXPECT_EQ(s->phaseCounter, 240);
    EXPECT_TRUE(s->boomImage->isVisible());
}

TEST_F(LineBoomStreetTest, BoomIsHeardOnlyWithin65OfTheRowAtTheFrameItStarts) {
    struct Case {
        int variant;
        float dy;
        std::vector<std::string> sounds;
    };
    // Unlike the strike distance, 65 itself still counts, above and below the row alike.
    const Case cases[] = {
        {0, 0, {"boomFire.m4a"}},
        {1, 0, {"boomElect.m4a"}},
        {0, 65, {"boomFire.m4a"}},
        {1, -65, {"boomElect.m4a"}},
        {0, 65.5f, {}},
        {1, -66, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variant << " " << c.dy);
        LineBoomStreet* s = makeStreet(1, 1600, 1000);
        s->boomVariant = c.variant;
        s->phaseCounter = 238;
        store->pod->position.y = 1600 + c.dy;
        step();
        // Discards whatever was recorded up to counter 239, so that the next step, which reaches
        // 240, is judged by its own sounds.
        boomSounds();
        step();
        EXPECT_EQ(boomSounds(), c.sounds);
        // Arriving later during the boom is struck, silently.
        store->pod->position.y = 1600;
        step(10);
        EXPECT_EQ(s->checkBoom(), 4);
        EXPECT_TRUE(boomSounds().empty());
        s->removeFromParent(true);
    }
}

TEST_F(LineBoomStreetTest, FarBelowTheShuttleItGoesDormantAndWakesAtTheEdgesStillStriking) {
    LineBoomStreet* s = makeStreet(1, 1600, 1000);
    s->phaseCounter = 249;
    step();
    ASSERT_EQ(s->phaseCounter, 250);
    store->pod->position.y = 1600 + 300;  // not yet
    step(6);
    EXPECT_FALSE(s->dormant);
    store->pod->position.y = 1600 + 300.5f;
    step(6);
    EXPECT_TRUE(s->dormant);
    EXPECT_EQ(s->childCount(), 0u);
    EXPECT_EQ(s->beamSprite, nullptr);
    EXPECT_FALSE(s->isScheduled(&LineBoomStreet::myAnimation));
    // Going dormant stops the counter without resetting it. It halts inside the boom here, which
    // is why the row can strike again as soon as it wakes.
    int frozen = s->phaseCounter;
    step(60);
    EXPECT_EQ(s->phaseCounter, frozen);
    // The play scene's resume leaves a dormant row stopped.
    s->startMyAnimation();
    EXPECT_FALSE(s->isScheduled(&LineBoomStreet::myAnimation));

    // A distance of 200 is still too far to wake and 192 is near enough, while going dormant takes
    // more than 300. The gap keeps a shuttle hovering near one limit from making the row drop and
    // rebuild its sprites again and again.
    store->pod->position.y = 1600 + 200;  // not yet
    step(6);
    EXPECT_TRUE(s->dormant);
    store->pod->position.y = 1600 + 192;
    step(6);
    EXPECT_FALSE(s->dormant);
    EXPECT_EQ(s->childCount(), 4u);
    EXPECT_TRUE(s->beamSprite->isVisible());
    EXPECT_FALSE(s->boomImage->isVisible());
    EXPECT_EQ(s->scannerLeft->position().x, 0);
    EXPECT_EQ(s->scannerRight->position().x, 480);
    EXPECT_EQ(s->scannerLeft->opacity(), 255);
    EXPECT_EQ(s->scannerRight->opacity(), 255);
    EXPECT_EQ(s->scannerRight->color(), (eng::Color3{0, 0, 0}));
    // The boom goes on under the warning sprites until the counter comes round.
    store->pod->position.y = 1600;
    step();
    EXPECT_GT(s->phaseCounter, frozen);
    EXPECT_EQ(s->checkBoom(), 4);
    while (s->phaseCounter != 0) step();
    EXPECT_TRUE(s->beamSprite->isVisible());
    EXPECT_EQ(s->checkBoom(), 0);
}

TEST_F(LineBoomStreetTest, ARemovedRowStopsItsCycleAndChecks) {
    LineBoomStreet* s = makeStreet(1, 384);
    s->removeFromParent(true);
    EXPECT_FALSE(s->isScheduled(&LineBoomStreet::myAnimation));
    EXPECT_FALSE(s->isScheduled(&LineBoomStreet::checkScreenOut));
    // Drops the test's own reference, so the 30 frames run without the row; a callback left
    // registered would then reach a destroyed object.
    street = nullptr;
    step(30);
}

}  // namespace
}  // namespace field_test
