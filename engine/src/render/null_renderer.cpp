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
    items_.clear();
    held_.clear();
    batches_.reset();
    ++frames_;
    items_.reserve(frame.quads().size());
    // One pass: each quad's batch, and a reference to its texture for each run of quads drawn
    // from the same one.
    frame.forEachQuad([this](const QuadCommand& quad, const std::optional<Rect>& scissor) {
        const Texture* from = batches_.textureFor(quad);
        batches_.add(from, scissor);
        if (quad.texture && (held_.empty() || held_.back() != quad.texture))
            held_.emplace_back(quad.texture);
        // Filled in place: no temporary item is copied into the list.
        Item& item = items_.emplace_back();
        item.quad = quad;
        item.scissor = scissor;
        item.drawnFrom = from;
        item.batch = batches_.batches() - 1;
    });
}

}  // namespace eng
