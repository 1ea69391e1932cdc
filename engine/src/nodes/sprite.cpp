/*
 * Draws rectangles of textures as nodes and keeps named frames for reuse. A frame pairs a texture
 * with a rectangle; a sprite copies both out of the frame and does not hold the frame itself. The
 * create functions always return a sprite, even when the texture or frame is missing, and such a
 * sprite draws nothing.
 */
#include "engine/sprite.h"

#include "engine/director.h"
#include "engine/render.h"

namespace eng {

Ptr<SpriteFrame> SpriteFrame::create(const std::string& file, const Rect& rect) {
    Ptr<Texture> texture = Director::instance().textureCache().addImage(file);
    return texture ? create(texture.get(), rect) : nullptr;
}

void SpriteFrameCache::add(const std::string& name, SpriteFrame* frame) {
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::find(const std::string& name) const {
    // The cache keeps ownership; a caller that needs the frame beyond its removal must take its
    // own reference.
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::remove(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A count of one means that only the cache holds the frame. Frames on display in sprites can
    // go too, without harm to the sprites, which hold the texture themselves.
    std::erase_if(frames_, [](const auto& kv) { return kv.second->refCount() == 1; });
}

void SpriteFrameCache::removeAllSpriteFrames() {
    frames_.clear();
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Ptr<Sprite> Sprite::create(const std::string& file) {
    Ptr<Texture> texture = Director::instance().textureCache().addImage(file);
    return createWithTexture(texture.get());
}

Ptr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
    Ptr<Texture> texture = Director::instance().textureCache().addImage(file);
    return createWithTexture(texture.get(), rect);
}

Ptr<Sprite> Sprite::createWithTexture(Texture* texture) {
    Rect whole = texture ? Rect(0, 0, texture->size().width, texture->size().height) : Rect();
    return createWithTexture(texture, whole);
}

Ptr<Sprite> Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    auto sprite = make<Sprite>();
    sprite->setTexture(texture);
    sprite->setTextureRect(texture ? rect : Rect());
    return sprite;
}

Ptr<Sprite> Sprite::createWithFrame(SpriteFrame* frame) {
    auto sprite = make<Sprite>();
    // An unknown frame name arrives here as null from find and gives an empty sprite.
    if (frame) sprite->setDisplayFrame(frame);
    return sprite;
}

Ptr<Sprite> Sprite::createWithFrameName(const std::string& name) {
    return createWithFrame(Director::instance().spriteFrameCache().find(name));
}

void Sprite::setTexture(Texture* texture) {
    // The old rectangle stays in force; use setTextureRect as well when the new texture needs
    // another area.
    texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    setTexture(frame->texture());
    setTextureRect(frame->rect());
}

Ptr<SpriteFrame> Sprite::displayFrame() const {
    // Builds a new frame on each call, so compare with isFrameDisplayed and not by pointer.
    return SpriteFrame::create(texture_.get(), rect_);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->texture() == texture_.get() && frame->rect() == rect_;
}

void Sprite::draw(RenderContext& ctx) {
    if (!texture_) return;
    Size s = contentSize();
    // The source is rect_ but the target is the content size, so changing the content size
    // afterwards stretches the picture.
    ctx.drawRect(texture_.get(), rect_, {0, 0, s.width, s.height}, flipX_, flipY_);
}

}  // namespace eng
