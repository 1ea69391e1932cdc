#pragma once

#include <vector>

#include "engine/sprite.h"

namespace eng {

// Sprite frames shown one after another, each for `delay` seconds.
class Animation : public Ref {
  public:
    Animation(std::vector<Ptr<SpriteFrame>> frames, float delay)
        : frames_(std::move(frames)), delay_(delay) {}
    static Ptr<Animation> create(std::vector<Ptr<SpriteFrame>> frames, float delay) {
        return make<Animation>(std::move(frames), delay);
    }
    // Frames cut from one image: `count` cells of `cellSize` in a row, starting at `origin`.
    static Ptr<Animation> fromStrip(const std::string& file, Vec2 origin, Size cellSize, int count,
                                    float delay);

    void addFrame(SpriteFrame* frame) { frames_.emplace_back(frame); }
    const std::vector<Ptr<SpriteFrame>>& frames() const { return frames_; }
    float delay() const { return delay_; }
    void setDelay(float d) { delay_ = d; }
    float duration() const { return delay_ * float(frames_.size()); }
    // Whether the sprite shows its original frame again when the animation stops.
    bool restoresOriginalFrame() const { return restoreOriginal_; }
    void setRestoreOriginalFrame(bool on) { restoreOriginal_ = on; }

  private:
    std::vector<Ptr<SpriteFrame>> frames_;
    float delay_;
    bool restoreOriginal_ = false;
};

}  // namespace eng
