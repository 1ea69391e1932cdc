/*
 * Builds a sprite from a picture, with no texture set if loading yields none, and answers a
 * routing layer's touch calls.
 */
#include "widgets/TestSprite.h"

#include "engine/director.h"

eng::Ptr<TestSprite> TestSprite::create(const std::string& file) {
    auto sprite = eng::make<TestSprite>();
    if (eng::Ptr<eng::Texture> texture = eng::Director::instance().textureCache().addImage(file)) {
        sprite->setTexture(texture.get());
        sprite->setTextureRect({0, 0, texture->size().width, texture->size().height});
    }
    return sprite;
}

bool TestSprite::TestTouch_isOnTouch(TestLayer*) {
    // Starts false and no method here sets it.
    return onTouch;
}

bool TestSprite::TestTouchWhenBegan(TestLayer*, eng::Touch*) {
    return true;
}
