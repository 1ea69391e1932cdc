/*
 * Exercises a scrolling background made of a 3 x 3 block of random tiles and one large picture,
 * first its layout and bookkeeping, then its picture change. The helpers turn the tile map and the
 * child list into cell keys and cell coordinates, so a test can compare whole blocks at once. The
 * scroll tests move the layer, run a recycling pass and then check the block, because the
 * distances that decide a shift change with the movement. The fade tests put the background in the
 * scene first and then advance it frame by frame. Tile contents and picture numbers come from the
 * shared drand48 generator, so tests that depend on a particular draw seed it themselves.
 */
#include "screens/BackAsteroid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "background_fixture.h"

namespace background_test {
namespace {

using eng::Vec2;

constexpr Vec2 kScreenCentre{240, 160};
// One unit below the screen centre. It is a screen position, so the layer's offset has to be added
// to the picture's own position before comparing with it.
constexpr Vec2 kPictureOnScreen{240, 159};
// Layer positions are single-precision and take thousands of fractional steps; the distances
// are doubles. Real faults are off by whole cells or tiles.
constexpr double kFloatDrift = 0.05;

// Returning a sorted set makes the comparison with blockAround independent of the order in which
// tiles were added.
std::set<std::string> keysOf(const BackAsteroid& bg) {
    std::set<std::string> keys;
    for (const auto& [key, tile] : bg.tiles) keys.insert(key);
    return keys;
}

// The centre must be a whole cell, because the casts to int drop any fraction.
std::set<std::string> blockAround(Vec2 centre) {
    std::set<std::string> keys;
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b) keys.insert(cellKey(int(centre.x) + a, int(centre.y) + b));
    return keys;
}

// The cells of the tiles among the layer's children, in draw order.
std::vector<Vec2> tileCellsInDrawOrder(const BackAsteroid& bg) {
    // The z-order test leaves the pictures out. Dividing by the tile size turns positions back
    // into cells, so a tile at (480, 320) gives (1, 1).
    std::vector<Vec2> cells;
    for (const auto& child : bg.children())
        if (child->zOrder() == BackAsteroid::kTileZ)
            cells.push_back({child->position().x / BackAsteroid::kTileWidth,
                             child->position().y / BackAsteroid::kTileHeight});
    return cells;
}

// The result is a borrowed pointer. A test that needs the tile after it has been dropped must hold
// it in an eng::Ptr.
AsteroidParallaxNode* tileAt(const BackAsteroid& bg, int x, int y) {
    auto it = bg.tiles.find(cellKey(x, y));
    return it == bg.tiles.end() ? nullptr : it->second.get();
}

// What must hold after every recycling pass: the nine tiles around the centre cell, each at its
// cell's place and a child of the layer, the back picture still where it was on the screen, and
// the four distances measured from the screen centre to the block's edges.
void expectSettledBlock(const BackAsteroid& bg) {
    // The cell is stored as floats, so it is first shown to be whole; the truncating casts below
    // rely on that.
    Vec2 c = bg.centreCell;
    EXPECT_EQ(c.x, std::round(c.x));
    EXPECT_EQ(c.y, std::round(c.y));
    EXPECT_EQ(keysOf(bg), blockAround(c));
    for (const auto& [key, tile] : bg.tiles) EXPECT_EQ(tile->parent(), &bg) << key;
    // A missing cell is skipped here since the key comparison has already reported it, and going
    // on avoids a null dereference.
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b)
            if (auto* tile = tileAt(bg, int(c.x) + a, int(c.y) + b)) {
                EXPECT_EQ(tile->position(), Vec2((c.x + a) * 480, (c.y + b) * 320));
            }
    // Nine tiles and one picture. During a cross-fade the coming picture is an extra child, so
    // this helper fits only a background that is not fading.
    EXPECT_EQ(bg.childCount(), 10u);

    Vec2 offset = bg.position();
    Vec2 picture = bg.backPicture->position() + offset;
    EXPECT_NEAR(picture.x, kPictureOnScreen.x, kFloatDrift);
    EXPECT_NEAR(picture.y, kPictureOnScreen.y, kFloatDrift);
    // The block's top edge is two tile heights above the centre cell's origin, the bottom edge one
    // below it. At the start this gives 0 + 2 * 320 - 160 = 480 upwards and 160 + 320 = 480
    // downwards.
    EXPECT_NEAR(bg.distanceToTop, offset.y + (c.y + 2) * 320 - kScreenCentre.y, kFloatDrift);
    EXPECT_NEAR(bg.distanceToBottom, kScreenCentre.y - (offset.y + (c.y - 1) * 320), kFloatDrift);
    EXPECT_NEAR(bg.distanceToRight, offset.x + (c.x + 2) * 480 - kScreenCentre.x, kFloatDrift);
    EXPECT_NEAR(bg.distanceToLeft, kScreenCentre.x - (offset.x + (c.x - 1) * 480), kFloatDrift);
    // The centre tile holds the screen centre.
    EXPECT_GE(bg.distanceToTop, 320);
    // A distance equal to the tile size is still settled: the screen centre then lies exactly on
    // the edge of the centre tile.
    EXPECT_GE(bg.distanceToBottom, 320);
    EXPECT_GE(bg.distanceToRight, 480);
    EXPECT_GE(bg.distanceToLeft, 480);
}

// One-cell moves the way the play scene makes them: the field's scroll, then one pass.
void moveCells(BackAsteroid& bg, float dx, float dy, int moves) {
    for (int i = 0; i < moves; ++i) {
        bg.moveBackAsteroid(dx, dy);
        bg.recycleBackground();
    }
}

TEST_F(BackgroundTest, NewBackgroundHoldsNineTilesAroundCellZeroAndThePicture) {
    // The first draw is read ahead and the seed set again, so the background starts from the same
    // number.
    srand48(77);
    long firstDraw = lrand48();
    srand48(77);
    auto bg = BackAsteroid::create();

    EXPECT_EQ(bg->centreCell, Vec2(0, 0));
    EXPECT_EQ(keysOf(*bg), blockAround({0, 0}));
    EXPECT_EQ(tileAt(*bg, 1, 1)->position(), Vec2(480, 320));
    EXPECT_EQ(tileAt(*bg, -1, -1)->position(), Vec2(-480, -320));
    EXPECT_EQ(tileAt(*bg, 0, 0)->anchorPoint(), Vec2(0, 0));
    // Made row by row from the bottom, left to right within a row.
    std::vector<Vec2> order{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0},
                            {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    EXPECT_EQ(tileCellsInDrawOrder(*bg), order);

    // Holds only if the picture is chosen before any tile draws from the generator. The remainder
    // plus one gives 1 to 10.
    EXPECT_EQ(bg->backPictureNumber, firstDraw % 10 + 1);
    EXPECT_EQ(pictureName(bg->backPicture),
              "backImg" + std::to_string(bg->backPictureNumber) + ".png");
    EXPECT_EQ(bg->backPicture->position(), kPictureOnScreen);
    EXPECT_EQ(bg->childByTag(BackAsteroid::kBackPictureTag), bg->backPicture);
    EXPECT_EQ(bg->backPicture->zOrder(), 2);
    EXPECT_EQ(bg->childByTag(BackAsteroid::kNextPictureTag), nullptr);

    // Nothing has moved yet, so these can be compared exactly, without the drift allowance.
    EXPECT_EQ(bg->distanceToTop, 480.0);
    EXPECT_EQ(bg->distanceToBottom, 480.0);
    EXPECT_EQ(bg->distanceToRight, 720.0);
    EXPECT_EQ(bg->distanceToLeft, 720.0);
    expectSettledBlock(*bg);
}

TEST_F(BackgroundTest, AddingAnExistingCellOrDroppingAMissingOneChangesNothing) {
    auto bg = BackAsteroid::create();
    AsteroidParallaxNode* centre = tileAt(*bg, 0, 0);
    // Making a tile draws random numbers, so reading the next draw ahead reveals a tile that was
    // built and thrown away even if the map looks unchanged.
    srand48(99);
    const long nextDraw = lrand48();
    srand48(99);

    bg->addBackground({0, 0});
    bg->delBackground({5, -7});

    EXPECT_EQ(tileAt(*bg, 0, 0), centre);
    EXPECT_EQ(keysOf(*bg), blockAround({0, 0}));
    EXPECT_EQ(bg->childCount(), 10u);
    EXPECT_EQ(lrand48(), nextDraw) << "no random number was drawn";

    // Keeps the tile alive after the background lets go of it, so that its parent can still be
    // read.
    eng::Ptr<AsteroidParallaxNode> dropped = centre;
    bg->delBackground({0, 0});
    EXPECT_EQ(tileAt(*bg, 0, 0), nullptr);
    EXPECT_EQ(dropped->parent(), nullptr);
    EXPECT_EQ(bg->childCount(), 9u);
}

struct Segment {
    float dx, dy;
    int moves;
};

// The distances are those expected after the last pass, with any shift already counted in.
struct RecycleCase {
    const char* name;
    std::vector<Segment> moves;
    Vec2 centre;
    double top, bottom, right, left;
};

TEST_F(BackgroundTest, RecyclingFollowsTheTileUnderTheScreenCentre) {
    // A shift needs a distance strictly below the tile size. Seven moves right leave 720 - 224 =
    // 496, and the eighth leaves 464, under 480, so the centre moves a column and the distance
    // grows by 480 to 944. Five climbs leave exactly 320 and shift nothing. There is no slack on
    // the way back: one move left after the shift brings the left distance from 496 to 464 and
    // undoes it.
    const RecycleCase cases[] = {
        {"seven moves right: no shift", {{-32, 0, 7}}, {0, 0}, 480, 480, 496, 944},
        {"eighth move right shifts a column", {{-32, 0, 8}}, {1, 0}, 480, 480, 944, 496},
        {"one move back left shifts back", {{-32, 0, 8}, {32, 0, 1}}, {0, 0}, 480, 480, 496, 944},
        {"eight moves left", {{32, 0, 8}}, {-1, 0}, 480, 480, 496, 944},
        {"fifth climb leaves the top at exactly 320", {{0, -32, 5}}, {0, 0}, 320, 640, 720, 720},
        {"sixth climb shifts a row", {{0, -32, 6}}, {0, 1}, 608, 352, 720, 720},
        {"six moves down", {{0, 32, 6}}, {0, -1}, 352, 608, 720, 720},
        {"diagonal past both thresholds",
         {{0, -32, 5}, {-32, 0, 7}, {-32, -32, 1}},
         {1, 1},
         608,
         352,
         944,
         496},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bg = BackAsteroid::create();
        for (const auto& s : c.moves) moveCells(*bg, s.dx, s.dy, s.moves);
        EXPECT_EQ(bg->centreCell, c.centre);
        // Moves of 32 are whole numbers that floats hold exactly, so no tolerance is needed here.
        EXPECT_DOUBLE_EQ(bg->distanceToTop, c.top);
        EXPECT_DOUBLE_EQ(bg->distanceToBottom, c.bottom);
        EXPECT_DOUBLE_EQ(bg->distanceToRight, c.right);
        EXPECT_DOUBLE_EQ(bg->distanceToLeft, c.left);
        expectSettledBlock(*bg);
    }
}

TEST_F(BackgroundTest, GoingBackAcrossABorderRemakesTheDroppedColumn) {
    auto bg = BackAsteroid::create();
    // Holding the old tiles also keeps their addresses in use. Otherwise a new tile could be
    // allocated where a dropped one was, and the "made afresh" comparison could fail by chance.
    std::vector<eng::Ptr<AsteroidParallaxNode>> leftColumn, rightColumn;
    for (int y = -1; y <= 1; ++y) {
        leftColumn.emplace_back(tileAt(*bg, -1, y));
        rightColumn.emplace_back(tileAt(*bg, 1, y));
    }

    moveCells(*bg, -32, 0, 8);
    for (int y = -1; y <= 1; ++y) {
        EXPECT_NE(tileAt(*bg, 2, y), nullptr);
        EXPECT_EQ(leftColumn[y + 1]->parent(), nullptr);
    }

    moveCells(*bg, 32, 0, 1);
    for (int y = -1; y <= 1; ++y) {
        EXPECT_EQ(tileAt(*bg, 2, y), nullptr);
        ASSERT_NE(tileAt(*bg, -1, y), nullptr);
        EXPECT_NE(tileAt(*bg, -1, y), leftColumn[y + 1].get()) << "made afresh";
        EXPECT_EQ(tileAt(*bg, 1, y), rightColumn[y + 1].get()) << "kept";
    }
}

TEST_F(BackgroundTest, ADiagonalPassShiftsTheRowBeforeTheColumn) {
    auto bg = BackAsteroid::create();
    // These two runs stop just short of both borders, at 320 above and 496 to the right. The last
    // diagonal move takes them to 288 and 464, so one pass has to shift both ways.
    moveCells(*bg, 0, -32, 5);
    moveCells(*bg, -32, 0, 7);
    moveCells(*bg, -32, -32, 1);

    // Row 2 is made around column 0 first; the column that follows is made around row 1, so
    // (2, -1) is never made.
    std::vector<Vec2> cells = tileCellsInDrawOrder(*bg);
    // Must stop the test on a wrong count, since the next line steps back five elements from the
    // end.
    ASSERT_EQ(cells.size(), 9u);
    // New tiles come last in draw order. Row 2 also gets a tile at (-1, 2), but the column shift
    // drops it in the same pass, so five of the new ones remain.
    std::vector<Vec2> madeInThePass(cells.end() - 5, cells.end());
    EXPECT_EQ(madeInThePass, (std::vector<Vec2>{{0, 2}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
}

TEST_F(BackgroundTest, AWalkInEveryDirectionKeepsTheBlockAroundTheScreenCentre) {
    auto bg = BackAsteroid::create();
    const Vec2 directions[] = {{0, -1}, {-1, -1}, {-1, 0}, {1, -1}, {0, -1},
                               {1, 0},  {1, 1},   {0, 1},  {-1, 1}};
    const float speeds[] = {3.2f, 4.5f, 4.0f};
    size_t maxTiles = 0;
    for (int move = 0; move < 600; ++move) {
        // Mostly climbing, with runs sideways, like a round.
        Vec2 dir = directions[(move * 7 + move / 13) % 9];
        float speed = speeds[move % 3];
        float progress = 0;
        while (progress < 32) {
            // The last step is cut so that a move ends on 32: at speed 4.5, seven steps make 31.5
            // and the eighth adds only 0.5. The fractional steps are what build up float drift.
            float step = std::min(speed, 32 - progress);
            bg->moveBackAsteroid(dir.x * step, dir.y * step);
            progress += step;
        }
        bg->recycleBackground();
        maxTiles = std::max(maxTiles, bg->tiles.size());
        expectSettledBlock(*bg);
        // The helper's checks do not stop the test, so the walk ends at the first bad move instead
        // of repeating the failure hundreds of times.
        if (HasFailure()) FAIL() << "after move " << move;
    }
    EXPECT_EQ(maxTiles, 9u);
    // Four of the nine directions climb and three descend, a net gain of about one cell in nine
    // moves. Over 600 moves that is roughly 2100 units, more than six tiles of 320.
    EXPECT_GT(bg->centreCell.y, 3) << "the walk climbed several tiles";
}

TEST_F(BackgroundTest, CrossFadeLowersTheOldPictureThenSwapsInTheNewOne) {
    auto bg = BackAsteroid::create();
    scene()->addChild(bg.get(), 1);
    step();
    bg->moveBackAsteroid(-100, 50);
    const Vec2 picturePlace = bg->backPicture->position();
    const int before = bg->backPictureNumber;
    // Owning the old picture lets its opacity and parent be read after the swap removes it.
    eng::Ptr<eng::Sprite> oldPicture = bg->backPicture;

    bg->changeBackImg();
    const int after = bg->backPictureNumber;
    const std::string newName = "backImg" + std::to_string(after) + ".png";
    EXPECT_NE(after, before);
    auto* next = dynamic_cast<eng::Sprite*>(bg->childByTag(BackAsteroid::kNextPictureTag));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(pictureName(next), newName);
    EXPECT_EQ(next->zOrder(), 1);
    EXPECT_EQ(next->position(), picturePlace);
    EXPECT_EQ(oldPicture->opacity(), 252);
    EXPECT_TRUE(bg->isScheduled(&BackAsteroid::opacityDown));

    // The change itself already left 252, and each frame takes off 4, so frame 63 reaches 0 with
    // the old picture still in place.
    for (int frame = 1; frame <= 63; ++frame) {
        step();
        ASSERT_EQ(oldPicture->opacity(), 252 - 4 * frame) << "frame " << frame;
        ASSERT_EQ(bg->backPicture, oldPicture.get());
    }
    EXPECT_EQ(bg->childByTag(BackAsteroid::kNextPictureTag), next);

    step();  // the 64th call swaps the pictures
    EXPECT_FALSE(bg->isScheduled(&BackAsteroid::opacityDown));
    EXPECT_EQ(oldPicture->parent(), nullptr);
    EXPECT_EQ(bg->childByTag(BackAsteroid::kNextPictureTag), nullptr);
    EXPECT_EQ(bg->childByTag(BackAsteroid::kBackPictureTag), bg->backPicture);
    EXPECT_EQ(pictureName(bg->backPicture), newName);
    EXPECT_EQ(bg->backPicture->zOrder(), 2);
    EXPECT_EQ(bg->backPicture->opacity(), 255);
    EXPECT_EQ(bg->backPicture->position(), picturePlace);
    EXPECT_EQ(bg->childCount(), 10u);

    // Further frames must leave the new picture alone, which shows that the fade really ended.
    step(10);
    EXPECT_EQ(bg->backPicture->opacity(), 255);
    EXPECT_EQ(bg->backPictureNumber, after);
}

TEST_F(BackgroundTest, PictureChangesNeverRepeatTheNumber) {
    auto bg = BackAsteroid::create();
    scene()->addChild(bg.get(), 1);
    std::set<int> seen{bg->backPictureNumber};
    for (int change = 0; change < 40; ++change) {
        int before = bg->backPictureNumber;
        bg->changeBackImg();
        // One whole fade: 63 frames down to zero and one for the swap, so each change starts from
        // a settled picture.
        step(64);
        ASSERT_NE(bg->backPictureNumber, before);
        ASSERT_GE(bg->backPictureNumber, 1);
        ASSERT_LE(bg->backPictureNumber, 10);
        ASSERT_FALSE(bg->isScheduled(&BackAsteroid::opacityDown));
        seen.insert(bg->backPictureNumber);
    }
    EXPECT_EQ(seen.size(), 10u);
}

TEST_F(BackgroundTest, AChangeDuringAFadeReplacesThePictureThatWasComing) {
    auto bg = BackAsteroid::create();
    scene()->addChild(bg.get(), 1);
    bg->changeBackImg();
    // Stops partway, with the old picture at 252 - 80 = 172 and the first replacement still
    // waiting under its tag.
    step(20);
    bg->changeBackImg();
    const std::string newest = "backImg" + std::to_string(bg->backPictureNumber) + ".png";

    int comingPictures = 0;
    for (const auto& child : bg->children())
        if (child->tag() == BackAsteroid::kNextPictureTag) ++comingPictures;
    EXPECT_EQ(comingPictures, 1);
    EXPECT_EQ(
        pictureName(dynamic_cast<eng::Sprite*>(bg->childByTag(BackAsteroid::kNextPictureTag))),
        newest);

    step(64);
    EXPECT_EQ(pictureName(bg->backPicture), newest);
    // Back to nine tiles and one picture, so the replacement that was overtaken has not stayed
    // behind as a child.
    EXPECT_EQ(bg->childCount(), 10u);
    EXPECT_FALSE(bg->isScheduled(&BackAsteroid::opacityDown));
}

}  // namespace
}  // namespace background_test
