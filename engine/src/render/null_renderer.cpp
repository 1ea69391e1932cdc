#include <algorithm>
#include <string>

#include "engine/render.h"

namespace eng {

const std::string& NullRenderer::Item::textureName() const {
    static const std::string none;
    return quad.texture ? quad.texture->name() : none;
}

Rect NullRenderer::Item::bounds() const {
    float minX = quad.corners[0].x, maxX = minX, minY = quad.corners[0].y, maxY = minY;
    for (const Vec2& p : quad.corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

void NullRenderer::submit(FrameBuffer& frame) {
    frame_.swap(frame);
    items_.clear();
    listed_ = false;
    held_.clear();
    batches_.reset();
    ++frames_;
    // The batches, and a reference to each run of quads drawn from the same texture: the quads
    // of a stretch of one texture under one scissor all join the batch its first one joins.
    frame_.forEachStretch([this](const QuadCommand& first, const std::optional<Rect>& scissor) {
        batches_.add(batches_.textureFor(first), scissor);
        if (first.texture && (held_.empty() || held_.back() != first.texture))
            held_.emplace_back(first.texture);
    });
}

const std::vector<NullRenderer::Item>& NullRenderer::displayList() const {
    if (listed_) return items_;
    items_.reserve(frame_.quads().size());
    BatchTracker batches;
    frame_.forEachQuad([&](const QuadCommand& quad, const std::optional<Rect>& scissor) {
        const Texture* from = batches.textureFor(quad);
        batches.add(from, scissor);
        items_.emplace_back(quad, scissor, from, batches.batches() - 1);
    });
    listed_ = true;
    return items_;
}

}  // namespace eng
