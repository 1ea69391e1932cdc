/*
 * Cuts one row of equally sized cells out of a texture and makes an animation of them; without a
 * texture the animation has no frames.
 */
#include "engine/animation.h"

#include "engine/director.h"

namespace eng {

Ptr<Animation> Animation::fromStrip(const std::string& file, Vec2 origin, Size cellSize, int count,
                                    float delay) {
    std::vector<Ptr<SpriteFrame>> frames;
    Ptr<Texture> texture = Director::instance().textureCache().addImage(file);
    if (texture) {
        // With origin x 10 and cell width 32, frame 2 starts at x 74.
        for (int i = 0; i < count; ++i)
            frames.push_back(SpriteFrame::create(
                texture.get(),
                {origin.x + float(i) * cellSize.width, origin.y, cellSize.width, cellSize.height}));
    }
    return create(std::move(frames), delay);
}

}  // namespace eng
