// Drawing helpers shared by the picture families.
#pragma once

#include <string_view>

#include "canvas.h"
#include "random.h"
#include "text.h"

namespace assetgen {

Rgba hsv(float hueDegrees, float s, float v, float a = 1.0f);

// A star with `points` tips, the first pointing up (before rotation).
Shape starShape(Vec c, float outer, float inner, int points, float rotationDegrees = 0);

// A lumpy rock lit from the upper left, with craters. `lumps` 0 gives a circle.
void drawRock(Canvas& c, Vec centre, float radius, Rgba base, float lumps, Random& rnd,
              int craters);

// A lit sphere (planet, coin face, lamp) with a soft highlight at the upper left.
void drawSphere(Canvas& c, Vec centre, float radius, Rgba base);

// A rounded plate with a vertical gradient, a rim and a glossy top half.
void drawPlate(Canvas& c, float x, float y, float w, float h, float radius, Rgba top, Rgba bottom,
               Rgba rim, float rimWidth = 1.5f);

// A button plate filling the picture with a caption centred on it.
void drawCaptionButton(Canvas& c, const Fonts& fonts, std::string_view caption, Rgba colour,
                       float textSize);

// Outlined text style of the game's captions.
TextStyle captionStyle(float size, Rgba colour = {1, 1, 1, 1});

// A field of small stars over the whole canvas.
void sprinkleStars(Canvas& c, Random& rnd, int count, float maxRadius);

}  // namespace assetgen
