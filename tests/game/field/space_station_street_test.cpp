/*
 * Checks the station row that closes a round, first alone and then at the end of rounds that are
 * really played. The first test builds one station from fixed numbers and compares its values,
 * node tree, ring rotation and hit answer. The second climbs a field until the shuttle stands on
 * the station's row, then starts the next round from the height and rest interval found there.
 * Because each round feeds the next, a wrong hand-over value also upsets the rounds after it in
 * the same chain.
 */
#include "field/SpaceStationStreet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "field/TrapStreet.h"
#include "field_fixture.h"

namespace field_test {
namespace {

using SpaceStationStreetTest = FieldTest;

TEST_F(SpaceStationStreetTest, BuildsTheDockingRowWithRingsMarkerAndParkedRobots) {
    const char* pictures[] = {
        "bluezone1.png",  "bluezone2.png",     "yellow.png",         "robot1_body.png",
        "robot1_arm.png", "robot1_finger.png", "robot1_finger2.png", "robot2_body.png",
        "robot2_arm.png", "robot2_finger.png", "robot2_finger2.png",
    };
    // The width of 49 matters below: the finger anchors are expected as fractions of it, 4/49 and
    // 45/49, so changing this size means changing those too.
    for (const char* name : pictures) addPicture(name, 49, 34);
    startRound(12, 2, 3628, 3500, 12);
    auto station = eng::make<SpaceStationStreet>();
    station->createStreet(kStreetSpaceStation, 7052, 17);
    scene()->addChild(station.get());

    EXPECT_EQ(station->kind, kStreetSpaceStation);
    EXPECT_EQ(station->streetY, 7052);
    // The next round's create height lies 128 below the station row: 7052 - 128 = 6924. The same
    // number must appear in the log.
    EXPECT_EQ(station->nextCreateHeight, 6924);
    EXPECT_EQ(station->nextRestInterval, 17);
    EXPECT_EQ(station->pointValue, 0);
    EXPECT_TRUE(station->unpassed);
    auto lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "createHeight : 6924"), lines.end());

    // Node positions are relative to the round's create height, with half a 32-unit cell added to
    // reach the row's middle: 7052 - 3500 + 16 = 3568.
    const float y0 = 7052 - 3500 + 16;
    eng::Node* robot1 = station->childByTag(1);
    eng::Node* robot2 = station->childByTag(2);
    ASSERT_NE(robot1, nullptr);
    ASSERT_NE(robot2, nullptr);
    eng::Node* arm1 = robot1->childByTag(5);
    eng::Node* arm2 = robot2->childByTag(5);
    ASSERT_NE(arm1, nullptr);
    ASSERT_NE(arm2, nullptr);
    struct Part {
        eng::Node* node;
        const char* picture;
        eng::Node* parent;
        int z, tag;
        eng::Vec2 position, anchor;
    };
    const eng::Vec2 centre{0.5f, 0.5f};
    // The two bodies mirror each other about x 240: robot 1 has its right edge at 240 - 300 = -60,
    // robot 2 its left edge at 240 + 300 = 540. Arm positions are relative to their body, finger
    // positions to their arm.
    const Part parts[] = {
        {station->bluezone2, "bluezone2.png", station.get(), 1, 50, {240, y0}, centre},
        {station->bluezone1, "bluezone1.png", station.get(), 1, 51, {240, y0}, centre},
        {station->childByTag(53), "yellow.png", station.get(), 1, 53, {240, y0 - 32}, centre},
        {robot1, "robot1_body.png", station.get(), 1, 1, {-60, y0}, {1, 0.5f}},
        {arm1, "robot1_arm.png", robot1, -1, 5, {260, 17}, {1, 0.5f}},
        {arm1->childByTag(1), "robot1_finger.png", arm1, -1, 1, {37, 17}, {4.0f / 49, 0.25f}},
        {arm1->childByTag(2), "robot1_finger2.png", arm1, -1, 2, {37, 9}, {4.0f / 49, 0.75f}},
        {robot2, "robot2_body.png", station.get(), 1, 2, {540, y0}, {0, 0.5f}},
        {arm2, "robot2_arm.png", robot2, -1, 5, {-20, 17}, {0, 0.5f}},
        {arm2->childByTag(1), "robot2_finger.png", arm2, -1, 1, {7, 17}, {45.0f / 49, 0.25f}},
        {arm2->childByTag(2), "robot2_finger2.png", arm2, -1, 2, {7, 9}, {45.0f / 49, 0.75f}},
    };
    for (const Part& p : parts) {
        SCOPED_TRACE(p.picture);
        // Asserted rather than expected, since the following checks dereference the node.
        ASSERT_NE(p.node, nullptr);
        // The static_cast has no runtime check, so only sprites may be listed in the table.
        EXPECT_EQ(static_cast<eng::Sprite*>(p.node)->texture()->name(), p.picture);
        EXPECT_EQ(p.node->parent(), p.parent);
        EXPECT_EQ(p.node->zOrder(), p.z);
        EXPECT_EQ(p.node->tag(), p.tag);
        EXPECT_EQ(p.node->position(), p.position);
        EXPECT_EQ(p.node->anchorPoint(), p.anchor);
    }
    // Two blue zones, the yellow marker and two bodies; arms and fingers hang below the bodies and
    // do not count here.
    EXPECT_EQ(station->childCount(), 5u);
    EXPECT_EQ(arm1->childCount(), 2u);
    // The bodies come last, robot 1 before robot 2.
    EXPECT_EQ(station->children()[3].get(), robot1);
    EXPECT_EQ(station->children()[4].get(), robot2);

    // Ninety frames at one degree each, with the two rings turning in opposite directions.
    step(90);
    EXPECT_FLOAT_EQ(station->bluezone2->rotation(), 90);
    EXPECT_FLOAT_EQ(station->bluezone1->rotation(), -90);
    // Standing on the station's own row must not count as a hit.
    store->pod->position = {224, 7052};
    EXPECT_EQ(station->checkBoom(), 0);
}

// Whole rounds climbed cell by cell the way the movement code moves the shuttle (moves into a
// shut trap wait until it opens), each round starting from the values the previous station
// handed on, as the play scene records them when a round is cleared.
TEST_F(SpaceStationStreetTest, EveryRoundEndsAtItsStationWhichStartsTheNextRound) {
    struct Chain {
        int mode, firstRound, startHeight, createHeight, restInterval;
    };
    // Every start height is its create height plus 128, for example 21376 + 128 = 21504. The
    // hand-over keeps that gap, so later rounds fit the same formulas.
    const Chain chains[] = {
        {1, 1, 128, 0, 1},
        {1, 127, 40128, 40000, 30},
        {2, 1, 128, 0, 1},
        {2, 8, 21504, 21376, 9},
    };
    constexpr int kRoundsPerChain = 3;
    // Ten moves gain six rows and no net column, with one step back down. Seventeen passes give
    // 102 rows and six more moves the last five, so row 107 is reached after 176 moves, well
    // inside the limit of 500.
    const std::vector<std::pair<int, int>> pattern = {
        {0, 1}, {1, 1}, {0, 1}, {-1, 1}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0, 1}, {0, 1},
    };
    auto validHit = [](int hit) { return (hit >= 0 && hit <= 9) || (hit >= 101 && hit <= 110); };

    for (const Chain& chain : chains) {
        int startHeight = chain.startHeight;
        int createHeight = chain.createHeight;
        int restInterval = chain.restInterval;
        for (int round = chain.firstRound; round < chain.firstRound + kRoundsPerChain; ++round) {
            SCOPED_TRACE(testing::Message() << "mode " << chain.mode << " round " << round);
            startRound(round, chain.mode, startHeight, createHeight, restInterval);
            noMoreStreets = false;
            buildField();
            EXPECT_TRUE(field->streets.empty());

            SpaceStationStreet* station = nullptr;
            for (size_t move = 0; move < 500 && !station; ++move) {
                auto [cx, cy] = pattern[move % pattern.size()];
                eng::Vec2 p = store->pod->position;
                // Looks at the row the move would enter. The cast gives null for an empty row or
                // another kind of street, and then there is nothing to wait for.
                auto* target = dynamic_cast<TrapStreet*>(field->streetAtRow(p.y + 32 * float(cy)));
                while (cy != 0 && target && target->trapState == TrapStreet::kTrapShut) step();
                moveShuttle(cx, cy);
                ASSERT_TRUE(validHit(field->checkBoomStreet()));
                if (move == 0) {
                    // The first street comes with the first move up, 256 above the start cell.
                    EXPECT_EQ(field->streets.size(), 1u);
                    EXPECT_NE(field->streetAtRow(float(startHeight + 256)), nullptr);
                }
                StreetParent* own = field->streetAtRow(store->pod->position.y);
                if (own && own->kind == kStreetSpaceStation && own->unpassed)
                    station = dynamic_cast<SpaceStationStreet*>(own);
            }
            // Still null if 500 moves never brought the shuttle onto an unpassed station row.
            ASSERT_NE(station, nullptr);

            int rests = 0, stations = 0;
            for (StreetParent* street : field->streetsByRow()) {
                rests += street->kind == kStreetResting;
                stations += street->kind == kStreetSpaceStation;
            }
            EXPECT_EQ(stations, 1);
            // The station row is 107 cells above the start cell, 544 above the create height
            // that reached the round's length.
            EXPECT_EQ(station->streetY, startHeight + 107 * 32);
            // In the first chain's first round the create height ends at 0 + 3040, so the station
            // is at 3040 - 32 + 544 = 3552, which equals 128 + 107 * 32.
            EXPECT_EQ(station->streetY, field->createHeight - 32 + 544);
            EXPECT_EQ(field->createHeight, createHeight + 3040);
            EXPECT_EQ(store->pod->position.y, float(station->streetY));
            EXPECT_EQ(station->parent(), field->upperLayer);
            EXPECT_EQ(station->zOrder(), 189);
            // Masking first lets other interrupt bits be set without failing the check.
            EXPECT_EQ(store->getInterupt() & DBClass::kInterruptStopStreets,
                      DBClass::kInterruptStopStreets);
            // The five rows directly below the station stay empty and the sixth holds a street:
            // for a station at 3552, rows 3392 to 3520 are empty and 3360 is filled.
            for (int y = station->streetY - 160; y < station->streetY; y += 32)
                EXPECT_EQ(field->streetAtRow(float(y)), nullptr) << y;
            EXPECT_NE(field->streetAtRow(float(station->streetY - 192)), nullptr);

            EXPECT_EQ(station->nextCreateHeight, station->streetY - 128);
            // The interval grows by one for each resting street in the field and once more at the
            // end: starting from 1 with four resting rows it would be 6.
            EXPECT_EQ(station->nextRestInterval, restInterval + rests + 1);
            EXPECT_EQ(station->nextRestInterval, field->restInterval);
            auto lines = logLines();
            std::string logged = "createHeight : " + std::to_string(station->nextCreateHeight);
            EXPECT_NE(std::find(lines.begin(), lines.end(), logged), lines.end());

            // The shuttle's row becomes the next start height, so after 3552 the next round starts
            // there with create height 3424, again 128 apart.
            startHeight = static_cast<int>(store->pod->position.y);
            createHeight = station->nextCreateHeight;
            restInterval = station->nextRestInterval;
        }
    }
}

}  // namespace
}  // namespace field_test
