#pragma once

#include "engine/geometry.h"
#include "engine/gl_renderer.h"

namespace hostcommon {

using eng::PixelRect;
using eng::Size;
using eng::Vec2;

// How a point in the window (SDL's window coordinates, which are screen points, not pixels on
// a high-density display) lands in the engine's view: pixels of the letterbox viewport, origin
// top left. The director's frame size is the viewport's size, so view to design is exact.
class ViewMapping {
  public:
    ViewMapping() = default;
    ViewMapping(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                Size design);

    Vec2 windowToView(Vec2 window) const;
    Vec2 viewToWindow(Vec2 view) const;
    // A point given as fractions of the window (SDL's finger coordinates).
    Vec2 normalizedToView(Vec2 fraction) const;
    const PixelRect& viewport() const { return viewport_; }
    Size frameSize() const { return {float(viewport_.width), float(viewport_.height)}; }

  private:
    float pixelsPerPointX_ = 1, pixelsPerPointY_ = 1;
    int drawableWidth_ = 480, drawableHeight_ = 320;
    PixelRect viewport_{0, 0, 480, 320};
};

}  // namespace hostcommon
