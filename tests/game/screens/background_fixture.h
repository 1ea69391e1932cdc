#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine_fixture.h"

namespace background_test {

// The engine fixture with every picture of the background in the texture cache (1 x 1 images
// under their file names), so a sprite tells which file it was made from.
class BackgroundTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::vector<std::string> names{"star.png"};
        for (int i = 1; i <= 10; ++i) names.push_back("backImg" + std::to_string(i) + ".png");
        for (int i = 1; i <= 4; ++i) names.push_back("backplanet" + std::to_string(i) + ".png");
        for (const auto& name : names)
            director().textureCache().add(
                name, eng::make<eng::Texture>(name, 1, 1, std::vector<uint8_t>(4, 255)).get());
    }
};

inline std::string pictureName(const eng::Sprite* sprite) {
    return sprite && sprite->texture() ? sprite->texture()->name() : "";
}

inline std::string cellKey(int x, int y) {
    char text[64];
    std::snprintf(text, sizeof text, "{{%f},{%f}}", double(x), double(y));
    return text;
}

}  // namespace background_test
