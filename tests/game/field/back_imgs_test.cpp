/*
 * Drives BackIMGs, the field of street rows the shuttle climbs through, and checks its row map,
 * layers, flags and sounds. startRound() puts round, mode and start record into the store,
 * buildField() makes the field from them, and moveShuttle() moves by cells and lets the field add
 * and drop rows; this order matters because the field takes its create height, rest interval and
 * street mix when it is built. Rows are 32 units apart and are found by their height. Where a
 * random street would blur the result, tests put FixedStreet rows with known kinds and codes into
 * the map themselves.
 */
#include "field/BackIMGs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "field/OriginalStreet.h"
#include "field_fixture.h"
#include "screens/BackAsteroid.h"

namespace field_test {
namespace {

using eng::RecordingAudio;
using BackIMGsTest = FieldTest;

// The order is part of the check, since the recorded preloads and unloads are compared with this
// list entry by entry.
const std::vector<std::string> kAllStreetSounds = {
    "speedCar.m4a",  "boomFire.m4a",     "boomElect.m4a",  "trapStart.m4a",
    "trapClose.m4a", "teleportMove.m4a", "wanderMove.m4a",
};

// Keeps the call order and any repeats, so a sound loaded twice makes the comparison fail.
std::vector<std::string> effectCalls(const std::vector<RecordingAudio::Call>& calls,
                                     RecordingAudio::Op op) {
    std::vector<std::string> names;
    for (const auto& call : calls)
        if (call.op == op) names.push_back(call.name);
    return names;
}

TEST_F(BackIMGsTest, BuildsLayersDrillAndBackgroundAndStartsTheDrill) {
    startRound(1, 1);
    BackIMGs* f = buildField();

    struct Layer {
        eng::Node* node;
        eng::Node* parent;
        int z;
    };
    // The meteor lines and the drill hang on the upper layer, not on the field, so they move along
    // with it. The background belongs to the store and is only adopted here, at the lowest z of
    // the field's children listed.
    for (const Layer& l :
         {Layer{f->reverseLineLayer, f, 19}, Layer{f->streetLayer, f, 20},
          Layer{f->upperLayer, f, 22}, Layer{f->meteorLineLayer, f->upperLayer, 25},
          Layer{f->timeLimit, f->upperLayer, 30}, Layer{store->background.get(), f, 1}}) {
        EXPECT_EQ(l.node->parent(), l.parent);
        EXPECT_EQ(l.node->zOrder(), l.z);
    }
    EXPECT_EQ(f->timeLimit->drillBits.size(), 15u);
    EXPECT_TRUE(f->streets.empty());
    EXPECT_EQ(f->createHeight, 0);
    EXPECT_EQ(f->restInterval, 1);
    // The countdown starts at the interval, here 1 from the record of round 1, so one street comes
    // before the first rest.
    EXPECT_EQ(f->restCountdown, 1);
    EXPECT_TRUE(f->doorAllowed);
    EXPECT_TRUE(f->brickAllowed);
    EXPECT_FALSE(f->moveUp || f->moveDown || f->moveLeft || f->moveRight);
    auto lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "loaded createHeight : 0"), lines.end());

    EXPECT_EQ(f->timeLimit->drillLine, -232);
    // The drill has to run without any call from the test; stepping the frames alone moves its
    // line from -232 to -230.
    step(3);
    EXPECT_EQ(f->timeLimit->drillLine, -230);
}

TEST_F(BackIMGsTest, StreetMixAndSoundsFollowModeAndRound) {
    struct Case {
        int mode, round;
        std::vector<std::string> percents;
        std::vector<std::string> sounds;
    };
    // In mode 1 the bits of round - 1 choose the entries: round 5 gives 4, binary 100, so entry 3
    // gets 20; round 9 gives 8 and entry 4. Round 400 lies past the table and uses its last row.
    // Entries 1 and 2 bring no sounds, as mode 2 round 4 shows.
    const std::vector<Case> cases = {
        {1, 1, {"100", "0", "0", "0", "0", "0", "0", "0"}, {}},
        {1, 5, {"80", "0", "0", "20", "0", "0", "0", "0"}, {"speedCar.m4a"}},
        {1, 9, {"80", "0", "0", "0", "20", "0", "0", "0"}, {"boomFire.m4a", "boomElect.m4a"}},
        {1, 128, {"44", "8", "8", "8", "8", "8", "8", "8"}, kAllStreetSounds},
        {1, 400, {"44", "8", "8", "8", "8", "8", "8", "8"}, kAllStreetSounds},
        {2, 4, {"70", "10", "10", "10", "0", "0", "0", "0"}, {"speedCar.m4a"}},
        {2,
         7,
         {"58", "7", "7", "7", "7", "7", "7", "0"},
         {"speedCar.m4a", "boomFire.m4a", "boomElect.m4a", "trapStart.m4a", "trapClose.m4a",
          "teleportMove.m4a"}},
        {2, 30, {"44", "8", "8", "8", "8", "8", "8", "8"}, kAllStreetSounds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " round " << c.round);
        startRound(c.round, c.mode);
        // Throws away what was recorded before, so the next list holds just the calls made while
        // building the field.
        recordedAudio().takeCalls();
        buildField();
        EXPECT_EQ(std::vector<std::string>(field->balanceList.begin(), field->balanceList.end()),
                  c.percents);
        EXPECT_EQ(effectCalls(recordedAudio().takeCalls(), RecordingAudio::Op::preloadEffect),
                  c.sounds);
        field->removeFromParent(true);
        field = nullptr;
        // The removed field must unload what it preloaded, in the same order, so no street sound
        // stays loaded between rounds.
        EXPECT_EQ(effectCalls(recordedAudio().takeCalls(), RecordingAudio::Op::unloadEffect),
                  c.sounds);
    }
}

TEST_F(BackIMGsTest, FirstStreetComesWithTheFirstMoveUpAndEachMoveUpAddsOneRow) {
    startRound(1, 1);
    buildField();
    EXPECT_TRUE(field->streets.empty());
    // The shuttle starts at 128, goes down to 96 and comes back to 128. The first row is made when
    // it reaches 160.
    moveShuttle(1, 0);
    moveShuttle(0, -1);
    moveShuttle(0, 1);
    EXPECT_TRUE(field->streets.empty());  // sideways, down and back up reach no new row
    moveShuttle(0, 1);
    EXPECT_EQ(field->streets.size(), 1u);
    ASSERT_NE(field->streetAtRow(384), nullptr);
    // With k = 1 the shuttle stands at 192, so the newest row is 192 + 224 = 416 and 448 must
    // still be missing. Diagonal and straight moves up both count as one row.
    for (int k = 1; k <= 5; ++k) {
        moveShuttle(k % 2 ? -1 : 0, 1);
        float top = store->pod->position.y + 224;
        EXPECT_NE(field->streetAtRow(top), nullptr);
        EXPECT_EQ(field->streetAtRow(top + 32), nullptr);
        EXPECT_EQ(field->streets.size(), size_t(k + 1));
    }
}

TEST_F(BackIMGsTest, RestingStreetsComeAfterOneMoreStreetEachTime) {
    struct Case {
        int restInterval, createHeight;
        std::vector<int> kinds;
        int restIntervalAfter, restCountdownAfter;
    };
    // Each rest raises the interval by one and restarts the countdown from it. Starting at 1, the
    // gaps are 1, 2, 3 and 4 streets; after the fourth rest the interval is 5, and the one street
    // that follows leaves the countdown at 4. An interval of 0 puts a rest in the very first row.
    const Case cases[] = {
        {1, 0, {1, 100, 1, 1, 100, 1, 1, 1, 100, 1, 1, 1, 1, 100, 1}, 5, 4},
        {3, 1024, {1, 1, 1, 100, 1, 1, 1, 1, 100, 1, 1, 1, 1, 1, 100}, 6, 6},
        {0, 64, {100, 1, 100, 1, 1, 100, 1, 1, 1, 100, 1, 1, 1, 1, 100}, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.restInterval);
        // Starting 128 above the create height gives the same offsets as round 1, so the first
        // move up makes the row at create height + 384.
        startRound(1, 1, c.createHeight + 128, c.createHeight, c.restInterval);
        buildField();
        for (size_t i = 0; i < c.kinds.size(); ++i) moveShuttle(0, 1);
        EXPECT_EQ(kindsFrom(c.createHeight + 384), c.kinds);
        EXPECT_EQ(field->restInterval, c.restIntervalAfter);
        EXPECT_EQ(field->restCountdown, c.restCountdownAfter);
        for (StreetParent* street : field->streetsByRow()) {
            if (street->kind == kStreetResting) {
                // A resting street is kept in the row map but added to no layer, so code that
                // walks the map must not expect a parent.
                EXPECT_EQ(street->parent(), nullptr);
                EXPECT_EQ(street->pointValue, 0);
            } else {
                EXPECT_EQ(street->parent(), field->streetLayer);
                EXPECT_EQ(street->zOrder(), 91);
            }
        }
    }
}

// The climb of a whole round, with sideways and diagonal moves and a few steps back down, checked
// after every move the way the play scene relies on the field.
TEST_F(BackIMGsTest, ClimbingARoundKeepsTheFieldAheadAndEndsItAtTheRoundLength) {
    struct Case {
        int round, mode, createHeight, restInterval;
    };
    // Rounds 300 in mode 1 and 12 in mode 2 lie past the end of their tables, so the climb also
    // runs on the last row.
    const Case cases[] = {
        {1, 1, 0, 1},        {64, 1, 6400, 9}, {128, 1, 12800, 20},
        {300, 1, 30000, 40}, {1, 2, 0, 1},     {12, 2, 3500, 12},
    };
    // One pass has seven moves up and one down, a gain of six rows, and ends one column further
    // right.
    const std::vector<std::pair<int, int>> pattern = {
        {0, 1}, {1, 1}, {0, 1}, {-1, 1}, {1, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0, 1}, {0, 1},
    };
    // Holds heights, so a line seen again after later moves counts once.
    std::set<int> reverseRows;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "round " << c.round << " mode " << c.mode);
        startRound(c.round, c.mode, c.createHeight + 128, c.createHeight, c.restInterval);
        noMoreStreets = false;
        buildField();
        int moves = 0;
        size_t mostStreets = 0;
        float highest = store->pod->position.y;
        // The move limit ends the loop if the round end never comes; the assertion after the loop
        // then reports it.
        while (!noMoreStreets && moves < 400) {
            auto [cx, cy] = pattern[size_t(moves) % pattern.size()];
            moveShuttle(cx, cy);
            ++moves;
            eng::Vec2 p = store->pod->position;
            // Rows are made by the highest cell reached. After a step down the top row is still
            // there, so the upper bound follows this value and not the current position.
            highest = std::max(highest, p.y);
            if (!noMoreStreets) {
                // Every row from just below the shuttle up to 224 above the highest cell
                // reached exists, and none beyond.
                float from = std::max(float(c.createHeight + 384), p.y - 64);
                for (float y = from; y <= highest + 224; y += 32)
                    EXPECT_NE(field->streetAtRow(y), nullptr) << y;
                EXPECT_EQ(field->streetAtRow(highest + 256), nullptr);
            }
            for (StreetParent* street : field->streetsByRow()) {
                // A row 320 or more below the shuttle may stay only while it has not been passed.
                EXPECT_TRUE(street->unpassed || street->streetY > p.y - 320) << street->streetY;
                std::string key = rowKey(float(street->streetY));
                int kind = street->kind;
                if (kind == kStreetResting) {
                    EXPECT_EQ(street->parent(), nullptr);
                } else {
                    // These kinds go to the upper layer, at z 22 over the street layer at 20, so
                    // they are drawn above the other streets.
                    bool upper = kind == 4 || kind == 5 || kind == 8 || kind == 99;
                    EXPECT_EQ(street->parent(), upper ? field->upperLayer : field->streetLayer);
                    EXPECT_EQ(street->zOrder(), kind + 90);
                }
                // Stops the test on a mismatch, because at() below would throw for a missing key.
                ASSERT_EQ(field->meteorLines.contains(key), kind == kStreetSpeed);
                if (kind == kStreetSpeed) {
                    eng::Sprite* line = field->meteorLines.at(key).get();
                    EXPECT_EQ(line->parent(), field->meteorLineLayer);
                    EXPECT_EQ(line->zOrder(), 95);
                    // The layers count from the create height the round started with, so that is
                    // subtracted; the 16 puts the line in the middle of its 32 unit row.
                    EXPECT_EQ(line->position(),
                              eng::Vec2(240, float(street->streetY + 16 - c.createHeight)));
                }
                ASSERT_EQ(field->reverseLines.contains(key), street->reverseLine);
                if (street->reverseLine) {
                    eng::Sprite* line = field->reverseLines.at(key).get();
                    EXPECT_EQ(line->parent(), field->reverseLineLayer);
                    EXPECT_EQ(line->zOrder(), 1);
                    EXPECT_EQ(line->position(),
                              eng::Vec2(240, float(street->streetY + 16 - c.createHeight)));
                    reverseRows.insert(street->streetY);
                }
                if (auto* original = dynamic_cast<OriginalStreet*>(street)) {
                    // The obstacles reach from the trailing end to the end new ones come from, 32
                    // units per slot; for a row moving left that end lies to the right. Whatever
                    // the direction, they must cover 480 to the left and 800 to the right of the
                    // shuttle, which takes 1280 units or at least 40 slots.
                    double sx = original->position().x;
                    bool left = original->obstacleSpeed < 0;
                    double trailing = sx + original->baseX;
                    double upstream = trailing + (left ? 32.0 : -32.0) * original->slotCount;
                    EXPECT_GE(std::max(trailing, upstream) - p.x, 800);
                    EXPECT_GE(p.x - std::min(trailing, upstream), 480);
                }
            }
            // A line dropped from the map but left in its layer, or the reverse, would make these
            // counts differ.
            EXPECT_EQ(field->reverseLines.size(), field->reverseLineLayer->childCount());
            EXPECT_EQ(field->meteorLines.size(), field->meteorLineLayer->childCount());
            // The streets are random, so just the range of possible codes can be checked.
            int hit = field->checkBoomStreet();
            EXPECT_TRUE((hit >= 0 && hit <= 9) || (hit >= 101 && hit <= 110)) << hit;
            mostStreets = std::max(mostStreets, field->streets.size());
        }
        ASSERT_TRUE(noMoreStreets);
        // Each rest raised the interval by one and the round end once more. The sum works out only
        // because the resting rows are still in the map at the end.
        int rests = 0;
        for (StreetParent* street : field->streetsByRow()) rests += street->kind == kStreetResting;
        // The round ends once the create height has passed the round's 3000 units.
        EXPECT_EQ(field->createHeight, c.createHeight + 3040);
        EXPECT_EQ(field->restInterval, c.restInterval + rests + 1);
        // A row is made when the shuttle stands 160 above the create height, so for 3008 it stands
        // at 3168 above the round's start value.
        EXPECT_EQ(store->pod->position.y, float(c.createHeight + 3008 + 160));
        // The create height makes 3040 / 32 = 95 steps in a round, so staying below 40 streets
        // shows that passed rows are removed on the way.
        EXPECT_LT(mostStreets, 40u);
        // The station row stands 544 above the create height that reached the round length;
        // the rows between it and the last street stay empty.
        StreetParent* station = field->streetAtRow(float(c.createHeight + 3008 + 544));
        ASSERT_NE(station, nullptr);
        EXPECT_EQ(station->kind, kStreetSpaceStation);
        // With a start value of 0 this covers rows 3392 to 3520, five in all, below the station at
        // 3552.
        for (int y = c.createHeight + 3008 + 384; y < c.createHeight + 3008 + 544; y += 32)
            EXPECT_EQ(field->streetAtRow(float(y)), nullptr) << y;

        // Nothing more is created once the round-end street is there.
        size_t before = field->streets.size();
        for (int i = 0; i < 4; ++i) moveShuttle(0, 1);
        EXPECT_LE(field->streets.size(), before);
        EXPECT_EQ(field->createHeight, c.createHeight + 3040);
    }
    EXPECT_GT(reverseRows.size(), 2u);  // late rounds of both modes draw reverse lines
}

TEST_F(BackIMGsTest, RoundEndIsRaisedOnceTheCreateHeightReachesTheRoundLength) {
    startRound(1, 1, 128, 0, 5);
    buildField();
    // One unit short of what create height 3008 needs, so the call makes the row for 2976 and
    // stops.
    store->pod->position.y = 3007 + 160;
    field->createHeight = 2976;
    // Keeps a resting street from coming due, which would raise the interval and spoil the check
    // for 6 below.
    field->restCountdown = 9;
    field->createStreets();
    EXPECT_EQ(store->getInterupt(), 0);  // 2976 is still below the round length: one more row
    EXPECT_EQ(field->createHeight, 3008);
    // One unit more lets create height 3008 be handled. It is past the round length, so the stop
    // bit is set instead of a normal row being made.
    store->pod->position.y = 3008 + 160;
    field->createStreets();
    EXPECT_EQ(store->getInterupt(), DBClass::kInterruptStopStreets);
    EXPECT_EQ(field->createHeight, 3040);
    EXPECT_EQ(field->restInterval, 6);
    EXPECT_EQ(field->streetAtRow(3008 + 384), nullptr);  // the rows below the station stay empty
}

TEST_F(BackIMGsTest, RemovesOnlyPassedStreetsFarEnoughBelowTheShuttle) {
    struct Row {
        int y;
        bool passed;
        int kind;
        bool reverseLine;
    };
    // The shuttle stands at 1000: mode 2 reaches down to 680, mode 1 to 840.
    const Row rows[] = {
        {576, false, 1, false}, {608, true, 1, true},     {640, true, 7, false},
        {680, true, 1, false},  {704, true, 1, false},    {840, true, 4, true},
        {872, true, 1, false},  {544, false, 100, false},
    };
    struct Case {
        int mode;
        std::set<int> kept;
    };
    // The limit itself is included: at 1000, mode 2 removes the passed row at 680 and mode 1 the
    // one at 840. The unpassed rows at 544 and 576 stay however far below they are, and modes
    // other than 1 and 2 remove nothing.
    const Case cases[] = {
        {2, {544, 576, 704, 840, 872}},
        {1, {544, 576, 872}},
        {0, {544, 576, 608, 640, 680, 704, 840, 872}},
        {3, {544, 576, 608, 640, 680, 704, 840, 872}},
        {-1, {544, 576, 608, 640, 680, 704, 840, 872}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        startRound(1, 1);
        buildField();
        store->pod->position = {224, 1000};
        // Holds a reference to each street, so its parent can still be read after the field has
        // dropped it.
        std::vector<eng::Ptr<StreetParent>> made;
        std::vector<eng::Sprite*> marks;
        for (const Row& r : rows) {
            auto street = eng::make<FixedStreet>();
            street->createStreet(r.kind, r.y);
            street->unpassed = !r.passed;
            street->reverseLine = r.reverseLine;
            // A resting row gets no parent, just as in a field that made it itself.
            if (r.kind != kStreetResting) field->streetLayer->addChild(street.get(), r.kind + 90);
            field->streets[rowKey(float(r.y))] = street;
            made.push_back(street);
            // Puts the sprite into the layer and into the map under the row's key, the two places
            // removal has to clear. The map parameter is generic so that one lambda serves both
            // kinds of line.
            auto addMark = [&](eng::Node* layer, auto& map) {
                auto sprite = eng::Sprite::create("reverseline.png");
                layer->addChild(sprite.get());
                map[rowKey(float(r.y))] = sprite;
                marks.push_back(sprite.get());
            };
            if (r.kind == kStreetSpeed) addMark(field->meteorLineLayer, field->meteorLines);
            if (r.reverseLine) addMark(field->reverseLineLayer, field->reverseLines);
        }
        // The list above has plain pointers; these references keep the sprites alive through
        // removeStreet().
        std::vector<eng::Ptr<eng::Sprite>> holdMarks(marks.begin(), marks.end());

        field->removeStreet(c.mode);

        std::set<int> kept;
        for (const auto& [key, street] : field->streets) kept.insert(street->streetY);
        EXPECT_EQ(kept, c.kept);
        for (size_t i = 0; i < made.size(); ++i) {
            bool stays = c.kept.contains(rows[i].y);
            // A resting row has no parent either way, so its parent tells nothing about removal.
            if (rows[i].kind != kStreetResting) {
                EXPECT_EQ(made[i]->parent() != nullptr, stays) << rows[i].y;
            }
            std::string key = rowKey(float(rows[i].y));
            if (rows[i].kind == kStreetSpeed) {
                EXPECT_EQ(field->meteorLines.contains(key), stays);
            }
            if (rows[i].reverseLine) {
                EXPECT_EQ(field->reverseLines.contains(key), stays);
            }
        }
        size_t marksInLayers =
            field->meteorLineLayer->childCount() + field->reverseLineLayer->childCount();
        EXPECT_EQ(marksInLayers, field->meteorLines.size() + field->reverseLines.size());
    }
}

TEST_F(BackIMGsTest, TheEndOfAMoveKeepsTheFieldUpAsTheCallerAsks) {
    startRound(1, 1);
    BackIMGs* f = buildField();
    // The map owns the street, so the returned pointer is good only until the field removes that
    // row.
    auto rowOf = [f](int kind, int y, int points) {
        auto street = eng::make<FixedStreet>();
        street->createStreet(kind, y);
        street->pointValue = points;
        f->streets[rowKey(float(y))] = street;
        return street.get();
    };
    // A move up whose frames left float noise behind.
    f->streetLayer->setPosition(0.4f, -31.6f);
    f->upperLayer->setPosition(0, -31.6f);
    store->pod->position = {223.7f, 159.6f};
    f->moveUp = f->moveRight = true;
    FixedStreet* start = rowOf(kStreetOriginal, 128, 20);
    // The end of the move rounds the layers and the shuttle to whole cells, so 223.7 and 159.6
    // become 224 and 160 and the error cannot add up over moves. The shuttle at 160 has then left
    // row 128, which is marked as passed, and reached the height that makes row 384.
    EXPECT_EQ(f->finishMove({}), nullptr);
    EXPECT_EQ(f->streetLayer->position(), eng::Vec2(0, -32));
    EXPECT_EQ(f->upperLayer->position(), eng::Vec2(0, -32));
    EXPECT_EQ(store->pod->position, eng::Vec2(224, 160));
    EXPECT_FALSE(f->moveUp || f->moveDown || f->moveLeft || f->moveRight);
    EXPECT_NE(f->streetAtRow(384), nullptr) << "the first street comes with the first move up";
    // A count of exactly one shows that the row was topped up once at the end of the move.
    EXPECT_EQ(start->checks, 1);
    EXPECT_FALSE(start->unpassed);

    // The play scene credits the row below itself and stops asking for streets at the station.
    store->pod->position = {224, 192};
    FixedStreet* next = rowOf(kStreetOriginal, 160, 20);
    const size_t streets = f->streets.size();
    // With both options off, row 160 stays unpassed and no row is added. The next step depends on
    // 160 being unpassed.
    EXPECT_EQ(f->finishMove({.createStreets = false, .markRowBelowPassed = false}), nullptr);
    EXPECT_TRUE(next->unpassed);
    EXPECT_EQ(f->streets.size(), streets);

    // A resting row is returned and takes the passed rows 160 below with it.
    store->pod->position = {224, 320};
    FixedStreet* rest = rowOf(kStreetResting, 320, 0);
    // The limit is 320 - 160 = 160. Row 128 was passed in the first move and goes; row 160 is
    // within reach but was not credited, so it stays.
    EXPECT_EQ(f->finishMove({.createStreets = false}), rest);
    EXPECT_EQ(f->streetAtRow(128), nullptr);
    EXPECT_NE(f->streetAtRow(160), nullptr) << "not passed";
}

TEST_F(BackIMGsTest, HitTestAsksTheRowBelowThenOwnRowThenAbove) {
    // Marks a row that is not in the map at all, as opposed to one that is there and answers 0.
    constexpr int kAbsent = -100;
    struct Case {
        int below, own, above;
        int expected;
    };
    // The first code above zero wins, in the order below, own, above: 0, 105, 1 gives 105. Zero, a
    // negative code and a missing row all pass the question on to the next row.
    const Case cases[] = {
        {kAbsent, kAbsent, kAbsent, 0},
        {0, 0, 0, 0},
        {1, 105, 0, 1},
        {0, 105, 1, 105},
        {0, 0, 4, 4},
        {-1, 0, 9, 9},
        {kAbsent, 0, 6, 6},
        {3, kAbsent, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.below << " " << c.own << " " << c.above);
        startRound(1, 1);
        buildField();
        // Mid-move: the shuttle's position snaps to the cell at 992.
        store->pod->position = {230.4f, 1010};
        // 1010 lies between cells 992 and 1024 and snaps down, so the rows asked are 960, 992 and
        // 1024, in the order of this array.
        int codes[] = {c.below, c.own, c.above};
        for (int i = 0; i < 3; ++i) {
            if (codes[i] == kAbsent) continue;
            auto street = eng::make<FixedStreet>();
            street->createStreet(kStreetOriginal, 960 + 32 * i);
            street->code = codes[i];
            field->streets[rowKey(float(960 + 32 * i))] = street;
        }
        EXPECT_EQ(field->checkBoomStreet(), c.expected);
    }
}

TEST_F(BackIMGsTest, OnlyStreetsWithSideHazardsAreToppedUpAfterAMove) {
    startRound(1, 1);
    buildField();
    // Includes the station, 99, and the resting street, 100, which must be left alone as well.
    const int kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 99, 100};
    std::vector<eng::Ptr<FixedStreet>> made;
    int y = 384;
    for (int kind : kinds) {
        auto street = eng::make<FixedStreet>();
        street->createStreet(kind, y);
        field->streets[rowKey(float(y))] = street;
        made.push_back(street);
        y += 32;
    }
    field->checkStreet();
    for (const auto& street : made) {
        // These four kinds must be checked exactly once, the others not at all.
        bool topsUp =
            street->kind == 1 || street->kind == 2 || street->kind == 6 || street->kind == 9;
        EXPECT_EQ(street->checks, topsUp ? 1 : 0) << street->kind;
    }
}

TEST_F(BackIMGsTest, OriginalStreetReopensDoorsAndCrashBricks) {
    startRound(1, 1);
    buildField();
    field->doorAllowed = false;
    field->brickAllowed = false;
    // createStreetForHeight() only makes and returns the street; it does not enter it in the map.
    // It already reopens the doors, while crash bricks have to wait until a street is stored.
    eng::Ptr<StreetParent> street = field->createStreetForHeight();
    EXPECT_EQ(street->kind, kStreetOriginal);
    EXPECT_EQ(street->streetY, 384);
    EXPECT_TRUE(field->doorAllowed);
    EXPECT_FALSE(field->brickAllowed);  // only a stored street of kind 1, 2 or 4 reopens them
    EXPECT_TRUE(field->streets.empty());

    // The move up stores an original street, and that is the step that allows crash bricks again.
    moveShuttle(0, 1);
    EXPECT_TRUE(field->brickAllowed);
}

// Each row forces one balance entry; doors never follow doors without a kind-1 street between
// them, and after a trap no crash brick comes until a street of kind 1, 2 or 4 has been made.
TEST_F(BackIMGsTest, DoorsAndCrashBricksAreRationed) {
    // These are positions in the balance list, not street kinds. Where nothing is rationed,
    // entries 1 to 7 give kinds 2, 8, 7, 4, 5, 6 and 9.
    enum Entry { kDoor = 1, kBrick, kSpeed, kBoom, kTrap, kTeleport, kWander };
    struct Row {
        int entry, kind;
        bool doorAllowed, brickAllowed;
    };
    // The rows build on each other, so their order matters. The second door entry finds doors
    // closed and gives kind 1, which opens them again. After a trap the speed, teleport and wander
    // streets leave bricks closed, so the next brick entry also gives kind 1; a boom street or a
    // door opens them.
    const Row rows[] = {
        {kDoor, 2, false, true},  {kDoor, 1, true, true},      {kDoor, 2, false, true},
        {kTrap, 5, false, false}, {kBrick, 1, true, true},     {kTrap, 5, true, false},
        {kSpeed, 7, true, false}, {kTeleport, 6, true, false}, {kWander, 9, true, false},
        {kBrick, 1, true, true},  {kTrap, 5, true, false},     {kBoom, 4, true, true},
        {kTrap, 5, true, false},  {kDoor, 2, false, true},     {kBrick, 8, false, true},
        {kDoor, 1, true, true},
    };
    startRound(1, 1, 128, 0, 100);  // no rest among these rows
    buildField();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "entry " << r.entry << " at " << field->createHeight);
        // With one entry at 100 and the rest at 0 the draw has a single possible result, so a
        // different kind can only come from the rationing.
        field->balanceList.fill("0");
        field->balanceList[size_t(r.entry)] = "100";
        // Taken before the move, because the move raises the create height by one row.
        int row = field->createHeight + 384;
        moveShuttle(0, 1);
        StreetParent* street = field->streetAtRow(float(row));
        ASSERT_NE(street, nullptr);
        EXPECT_EQ(street->kind, r.kind);
        EXPECT_EQ(field->doorAllowed, r.doorAllowed);
        EXPECT_EQ(field->brickAllowed, r.brickAllowed);
    }
}

TEST_F(BackIMGsTest, OriginalStreetStartsBeyondTheShuttlesColumnOnItsDownstreamSide) {
    startRound(1, 1);
    buildField();
    for (float x : {224.0f, 250.5f, 1000.0f, -100.0f}) {
        SCOPED_TRACE(x);
        store->pod->position.x = x;
        // Integer division cuts towards zero: 250.5 gives column 224, 1000 gives 992 and -100
        // gives -96, not -128.
        int column = int(x) / 32 * 32;
        // Direction and speed are drawn at random, so many streets are made to see both
        // directions.
        for (int i = 0; i < 40; ++i) {
            auto street = field->createStreetForHeight();
            auto* original = dynamic_cast<OriginalStreet*>(street.get());
            ASSERT_NE(original, nullptr);
            double speed = original->obstacleSpeed;
            // Speeds are tenths from 1.0 to 1.9 either way; rounding removes the float error
            // before the bounds are checked.
            double tenths = std::round(std::fabs(speed) * 10);
            EXPECT_GE(tenths, 10);
            EXPECT_LE(tenths, 19);
            EXPECT_EQ(original->slotCount, 26);
            // Slid-right rows start 416 right of the column and run leftwards, and vice versa.
            int upstreamEnd = original->baseX + (speed < 0 ? 32 : -32) * 26;
            // 26 slots of 32 units make 832, twice 416, so the row is centred on the column. For
            // column 224 and a positive speed the base is 640 and the other end 640 - 832 = -192.
            if (speed > 0) {
                EXPECT_EQ(original->baseX, column + 416);
                EXPECT_EQ(upstreamEnd, column - 416);
            } else {
                EXPECT_EQ(original->baseX, column - 416);
                EXPECT_EQ(upstreamEnd, column + 416);
            }
        }
    }
}

TEST_F(BackIMGsTest, ReverseLinesComeByModeAndRound) {
    struct Case {
        int mode, round;
        double rate;  // expected share of rows
    };
    // The pairs sit on the steps: mode 1 starts at round 20 and doubles at 128, mode 2 has none at
    // 8, some at 9 and twice as many at 11. Mode 0 gets none even at round 200.
    const Case cases[] = {
        {1, 19, 0.0}, {1, 20, 0.03}, {1, 127, 0.03}, {1, 128, 0.06},
        {2, 8, 0.0},  {2, 9, 0.03},  {2, 11, 0.06},  {0, 200, 0.0},
    };
    // With 3000 streets the spread of a 0.06 share is about 0.004, so a tolerance of 0.015 rarely
    // fails by chance and still tells 0.03 from 0.06.
    constexpr int kStreets = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " round " << c.round);
        startRound(c.round, c.mode);
        store->round = 1;  // an all-original mix, so every street is made here
        buildField();
        // The field took its street mix when it was built, so the real round now affects the
        // reverse lines but not the kinds.
        store->round = c.round;
        int lines = 0;
        // The street is counted and let go at once. It is not stored, so the field does not grow
        // over the 3000 calls.
        for (int i = 0; i < kStreets; ++i) lines += field->createStreetForHeight()->reverseLine;
        EXPECT_NEAR(double(lines) / kStreets, c.rate, 0.015);
        // The tolerance above would let a few lines through, but here there must be none at all.
        if (c.rate == 0.0) {
            EXPECT_EQ(lines, 0);
        }
    }
}

TEST_F(BackIMGsTest, TheSameSeedBuildsTheSameField) {
    auto fingerprint = [this] {
        // Round 40 uses row 39, binary 100111, so doors, crash bricks, speed and teleport streets
        // get 8 percent each and the original street 68. The fingerprint thus covers several
        // random choices.
        startRound(40, 1, 4128, 4000, 4);
        noMoreStreets = false;
        // The shared background recycles its tiles with the same generator, from where the
        // previous round left it; start both runs from a fresh one.
        store->background = BackAsteroid::create();
        // Seeded after the new background is made, because making it draws from the same
        // generator. Both runs then build the field from the same point in the sequence.
        srand48(777);
        buildField();
        const std::pair<int, int> moves[] = {{0, 1}, {1, 1}, {0, 1}, {-1, 0}, {0, 1}, {-1, 1}};
        // Five of the six moves go up, so 30 moves climb 25 rows.
        for (int i = 0; i < 30; ++i) moveShuttle(moves[i % 6].first, moves[i % 6].second);
        std::string print;
        // Walks the streets in row order, so equal fields give equal text.
        for (StreetParent* street : field->streetsByRow()) {
            print += std::to_string(street->kind) + "@" + std::to_string(street->streetY) +
                     (street->reverseLine ? "r" : "") + ";";
            if (auto* original = dynamic_cast<OriginalStreet*>(street)) {
                print += std::to_string(original->obstacleSpeed) + "," +
                         std::to_string(original->position().x) + "," +
                         std::to_string(original->slotCount) + ":";
                for (const auto& [key, obstacle] : original->obstacles)
                    print += key + "=" + std::to_string(obstacle->obstacleType) + ",";
            }
        }
        for (const auto& bit : field->timeLimit->drillBits) print += std::to_string(bit->bitOffset);
        // The field has to go before the next run builds its own.
        field->removeFromParent(true);
        field = nullptr;
        return print;
    };
    std::string first = fingerprint();
    EXPECT_EQ(fingerprint(), first);
    // Guards against two empty or nearly empty fingerprints that would match without showing
    // anything.
    EXPECT_GT(first.size(), 1000u);
}

}  // namespace
}  // namespace field_test
