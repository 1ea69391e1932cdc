// The icon: the red shuttle climbing past a planet on a rounded badge of night sky. It is drawn
// in a 64 x 64 box and scaled, so every size is the same picture; small sizes skip the stars,
// which would only blur.
#include "icons.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "art.h"
#include "families.h"
#include "random.h"

namespace assetgen {

Canvas icon(int size) {
    Canvas c(size, size);
    const float s = float(size) / 64;
    c.setTransform(scaled(s));
    const Shape badge = roundRect(2, 2, 60, 60, 13);
    c.fill(badge, radial({24, 18}, 62, rgb(60, 52, 140), rgb(8, 8, 32)));
    if (size >= 32) {
        Random rnd("icon");
        for (int i = 0; i < 18; ++i) {
            const Vec p{rnd.range(6, 58), rnd.range(6, 40)};
            c.fill(circle(p, rnd.range(0.35f, 0.8f)), Rgba{1, 1, 1, rnd.range(0.5f, 1.0f)});
        }
    }
    c.glow(circle({52, 56}, 22), rgb(120, 200, 255, 0.5f), 5 * s);
    drawSphere(c, {52, 56}, 22, rgb(70, 160, 220));
    // Rising to the upper right, as a shuttle leaves the street.
    const float shipScale = 1.3f * s;
    const Xform base = rotatedAround(20, {16, 16})
                           .then(scaled(shipScale))
                           .then(translate(29 * s - 16 * shipScale, 30 * s - 16 * shipScale));
    drawShipLook(c, "ship_red", base);
    c.setTransform(scaled(s));
    c.clipTo(badge);
    return c;
}

void writeIcons(const std::filesystem::path& dir) {
    for (int size : kIconSizes) {
        const std::string side = std::to_string(size);
        const std::filesystem::path folder = dir / "hicolor" / (side + "x" + side) / "apps";
        std::filesystem::create_directories(folder);
        const std::vector<unsigned char> png = encodePng(icon(size));
        const std::filesystem::path path = folder / "tumbleport.png";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace assetgen
