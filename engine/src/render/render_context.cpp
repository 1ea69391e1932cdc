#include <algorithm>

#include "engine/node.h"
#include "engine/render.h"

namespace eng {

void FrameBuffer::begin(Size designSize) {
    designSize_ = designSize;
    quads_.clear();
    textureRuns_.clear();
    runs_.assign(1, ScissorRun{0, std::nullopt});
}

void FrameBuffer::setScissor(const std::optional<Rect>& worldRect) {
    if (worldRect == runs_.back().rect) return;
    // A run that clips no quad yet is given the new rectangle, or goes when it would repeat the
    // run before it.
    if (runs_.back().firstQuad == quads_.size() && runs_.size() > 1) {
        runs_.pop_back();
        if (worldRect == runs_.back().rect) return;
    }
    if (runs_.back().firstQuad == quads_.size()) {
        runs_.back().rect = worldRect;
        return;
    }
    runs_.push_back({quads_.size(), worldRect});
}

ClipScope::ClipScope(RenderContext& ctx, const Rect& worldRect)
    : ctx_(ctx), outer_(ctx.scissor()), rect_(worldRect) {
    if (outer_) {
        // Empty (zero size) when they do not meet.
        const Rect& o = *outer_;
        float minX = std::max(rect_.minX(), o.minX()), minY = std::max(rect_.minY(), o.minY());
        float maxX = std::min(rect_.maxX(), o.maxX()), maxY = std::min(rect_.maxY(), o.maxY());
        rect_ = {minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY)};
    }
    ctx_.frame_->setScissor(rect_);
}

}  // namespace eng
