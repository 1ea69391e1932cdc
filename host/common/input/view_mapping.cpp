/*
 * Converts positions between window points, fractions of the drawable and view pixels, whose
 * origin is the corner of the letterboxed viewport.
 */
#include "view_mapping.h"

namespace hostcommon {

ViewMapping::ViewMapping(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                         Size design)
    : drawableWidth_(drawableWidth),
      drawableHeight_(drawableHeight),
      viewport_(eng::letterbox(drawableWidth, drawableHeight, design)) {
    // A drawable 1600 wide in a window of 800 gives 2 pixels per point. A window size of 0 skips
    // the division and leaves the member's initial value.
    if (windowWidth > 0) pixelsPerPointX_ = float(drawableWidth) / float(windowWidth);
    if (windowHeight > 0) pixelsPerPointY_ = float(drawableHeight) / float(windowHeight);
}

// With 2 pixels per point and a viewport at x 100, window x 300 becomes 500. Nothing is clamped,
// so points in the bars fall outside the view.
Vec2 ViewMapping::windowToView(Vec2 window) const {
    return {window.x * pixelsPerPointX_ - float(viewport_.x),
            window.y * pixelsPerPointY_ - float(viewport_.y)};
}

// Undoes windowToView, so the offset is added before dividing: (500 + 100) / 2 = 300.
Vec2 ViewMapping::viewToWindow(Vec2 view) const {
    return {(view.x + float(viewport_.x)) / pixelsPerPointX_,
            (view.y + float(viewport_.y)) / pixelsPerPointY_};
}

Vec2 ViewMapping::normalizedToView(Vec2 fraction) const {
    return {fraction.x * float(drawableWidth_) - float(viewport_.x),
            fraction.y * float(drawableHeight_) - float(viewport_.y)};
}

}  // namespace hostcommon
