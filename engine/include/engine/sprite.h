#pragma once

#include <string>
#include <unordered_map>

#include "engine/node.h"
#include "engine/texture.h"

namespace eng {

// A rectangle of a texture (in pixels, origin at the image's top left).
class SpriteFrame : public Ref {
  public:
    SpriteFrame(Texture* texture, const Rect& rect) : texture_(texture), rect_(rect) {}
    static Ptr<SpriteFrame> create(Texture* texture, const Rect& rect) {
        return make<SpriteFrame>(texture, rect);
    }
    // A frame cut from an image file; null when the file cannot be loaded.
    static Ptr<SpriteFrame> create(const std::string& file, const Rect& rect);

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }

  private:
    Ptr<Texture> texture_;
    Rect rect_;
};

// Sprite frames by name. Purging drops only the cache's references.
class SpriteFrameCache {
  public:
    void add(const std::string& name, SpriteFrame* frame);
    SpriteFrame* find(const std::string& name) const;
    void remove(const std::string& name);
    void removeUnusedSpriteFrames();
    void removeAllSpriteFrames();
    size_t size() const { return frames_.size(); }

  private:
    std::unordered_map<std::string, Ptr<SpriteFrame>> frames_;
};

// A node showing a rectangle of a texture. Its content size is the rectangle's size; the anchor
// point is the centre.
class Sprite : public Node {
  public:
    Sprite();

    // A sprite of a whole image file. When the file is missing the sprite is empty (nothing is
    // drawn, content size zero) and a log line names the file.
    static Ptr<Sprite> create(const std::string& file);
    static Ptr<Sprite> create(const std::string& file, const Rect& rect);
    static Ptr<Sprite> createWithFrame(SpriteFrame* frame);
    static Ptr<Sprite> createWithTexture(Texture* texture);
    static Ptr<Sprite> createWithTexture(Texture* texture, const Rect& rect);
    // The frame of the sprite-frame cache under `name`; empty when there is none.
    static Ptr<Sprite> createWithFrameName(const std::string& name);

    Texture* texture() const { return texture_.get(); }
    const Rect& textureRect() const { return rect_; }
    void setTexture(Texture* texture);
    void setTextureRect(const Rect& rect);
    void setDisplayFrame(SpriteFrame* frame);
    // The frame currently shown.
    Ptr<SpriteFrame> displayFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }

    void draw(RenderContext& ctx) override;

  private:
    Ptr<Texture> texture_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace eng
