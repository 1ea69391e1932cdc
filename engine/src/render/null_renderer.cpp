/*
 * Records a frame's quads in a list instead of drawing them, each with its scissor, source texture
 * and batch number. beginFrame empties the lists and restarts the batch count, so what was
 * recorded stays readable until the next frame begins.
 */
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

void NullRenderer::beginFrame(Size) {
    items_.clear();
    held_.clear();
    scissor_.reset();
    batches_.reset();
    ++frames_;
}

void NullRenderer::drawQuad(const QuadCommand& quad) {
    const Texture* from = batches_.textureFor(quad);
    batches_.add(from, scissor_);
    // Only the last entry is compared: a run of one texture adds it once, but A, B, A adds three
    // entries.
    if (quad.texture && (held_.empty() || held_.back() != quad.texture))
        held_.emplace_back(quad.texture);
    // Filled in place: no temporary item is copied into the list.
    Item& item = items_.emplace_back();
    item.quad = quad;
    item.scissor = scissor_;
    item.drawnFrom = from;
    // The quad has been added to the batches above, so its own batch is the last: a count of 3
    // gives index 2.
    item.batch = batches_.batches() - 1;
}

}  // namespace eng
