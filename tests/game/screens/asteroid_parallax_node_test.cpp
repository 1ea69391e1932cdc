#include "screens/AsteroidParallaxNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "background_fixture.h"

namespace background_test {
namespace {

struct Placed {
    float x, y;
    int opacity;
};

struct ExpectedTile {
    int planetNumber;
    Placed planet;
    float planetScale;
    std::vector<Placed> stars;
    int redraws = 0;
};

// How many of `stars` lie strictly inside the 80 x 50 box around `star`.
int crowdAround(const std::vector<Placed>& stars, const Placed& star) {
    int crowd = 0;
    for (const auto& p : stars)
        if (std::abs(p.x - star.x) < 40 && std::abs(p.y - star.y) < 25) ++crowd;
    return crowd;
}

// The draws of one tile, replayed from the generator: the planet's picture, x, y and scale,
// then for each star x and y (again while three earlier stars lie strictly inside its 80 x 50
// box) and its opacity.
ExpectedTile replayTile(long seed) {
    srand48(seed);
    ExpectedTile t{};
    t.planetNumber = int(lrand48() % 4) + 1;
    t.planet.x = float(lrand48() % 401 + 40);
    t.planet.y = float(lrand48() % 241 + 40);
    double scale = double(lrand48() % 61 + 70) / 100;
    t.planetScale = float(scale);
    t.planet.opacity = int(255 - (1.3 - scale) * 255);
    for (int i = 0; i < 6; ++i) {
        Placed star{};
        auto place = [&] {
            star.x = float(lrand48() % 401 + 40);
            star.y = float(lrand48() % 271 + 25);
        };
        place();
        while (crowdAround(t.stars, star) > 2) {
            ++t.redraws;
            place();
        }
        star.opacity = int(lrand48() % 156 + 100);
        t.stars.push_back(star);
    }
    return t;
}

TEST_F(BackgroundTest, ATileDrawsItsPlanetAndStarsInOrder) {
    // 2290 and 4529 each make a star that lands in a crowd and is drawn again.
    const long seeds[] = {2290, 4529, kSeed};
    int redraws = 0;
    for (long seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectedTile expected = replayTile(seed);
        redraws += expected.redraws;

        srand48(seed);
        auto tile = AsteroidParallaxNode::create();
        tile->createAsteroid();

        ASSERT_EQ(tile->childCount(), 7u);
        ASSERT_EQ(tile->stars.size(), 6u);
        auto* planet = dynamic_cast<AsteroidNode*>(tile->children().front().get());
        ASSERT_NE(planet, nullptr);
        EXPECT_EQ(planet->kind, AsteroidNode::kPlanet);
        EXPECT_EQ(pictureName(planet->sprite),
                  "backplanet" + std::to_string(expected.planetNumber) + ".png");
        EXPECT_EQ(planet->position(), eng::Vec2(expected.planet.x, expected.planet.y));
        EXPECT_FLOAT_EQ(planet->scale(), expected.planetScale);
        EXPECT_EQ(planet->sprite->opacity(), expected.planet.opacity);

        for (size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE("star " + std::to_string(i));
            const AsteroidNode& star = *tile->stars[i];
            EXPECT_EQ(tile->children()[i + 1].get(), &star);
            EXPECT_EQ(star.kind, AsteroidNode::kStar);
            EXPECT_EQ(pictureName(star.sprite), "star.png");
            EXPECT_EQ(star.position(), eng::Vec2(expected.stars[i].x, expected.stars[i].y));
            EXPECT_EQ(star.sprite->opacity(), expected.stars[i].opacity);
            ASSERT_EQ(star.childCount(), 1u);
            EXPECT_EQ(star.sprite->position(), eng::Vec2(0, 0));
        }
    }
    EXPECT_GT(redraws, 0) << "the seeds exercise a crowded place";
}

}  // namespace
}  // namespace background_test
