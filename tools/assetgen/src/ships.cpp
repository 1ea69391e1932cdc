// The seven ships: every body and decoration as its own picture (the looks animate them), the
// black silhouette shown when a ship is struck down, and the garage cards.
//
// Parts are drawn in their own pixel box (y down); a body's box is 32 x 32 with the ship's centre
// at (16, 16), so a child at look position (x, y) (y up) sits at (16 + x, 16 - y) of the body.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "art.h"
#include "families.h"

namespace assetgen {

namespace {

using Painter = std::function<void(Canvas&)>;

// The colours from which one ship is painted; ships() fills them by position, so the field order
// matters. Bodies shade hull and add trim, cockpit takes glass, and flame colours the plumes,
// which only the red, light green and green ships have. The separate pictures, the silhouettes and
// the cards all start from the same values, so a colour changed in ships() reaches each of them.
struct ShipStyle {
    Rgba hull, trim, glass, flame;
};

// Runs the painter once on a new canvas of the part's own size. No transform is set, so the part
// lands exactly as its box describes it, while drawAssembled runs the same painters through a
// transform.
Canvas render(int w, int h, const Painter& p) {
    Canvas c(w, h);
    p(c);
    return c;
}

// The radius of 2.2 is larger than the 1.7 of a lamp's dot, so a dark ring stays visible around a
// lamp placed on it.
void lampSocket(Canvas& c, Vec p) {
    c.fill(circle(p, 2.2f), rgb(30, 30, 40));
}

// The dark ellipse is 0.8 larger on each side and remains as a frame around the glass. The glass
// darkens from top to bottom, and a small glint sits at its upper left.
void cockpit(Canvas& c, Vec centre, float rx, float ry, Rgba glass) {
    c.fill(ellipse(centre, rx + 0.8f, ry + 0.8f), rgb(25, 25, 35));
    c.fill(ellipse(centre, rx, ry),
           linear({0, centre.y - ry}, shade(glass, 1.5f), {0, centre.y + ry}, shade(glass, 0.6f)));
    c.fill(ellipse({centre.x - rx * 0.35f, centre.y - ry * 0.4f}, rx * 0.35f, ry * 0.25f),
           Rgba{1, 1, 1, 0.7f});
}

// Returns a paint that picks its shade from x alone. x0 and x1 are the left and right ends of the
// shading in the body's box and must differ, because their distance is a divisor. The values are
// captured by copy, so the paint does not depend on this call's arguments staying alive.
Paint hullPaint(Rgba hull, float x0, float x1) {
    // Lit from the left: a cylinder-like shading across the ship.
    return [=](Vec p) {
        // Hulls may reach past the range, as the red one does with x 2 to 30 against 3 to 29; the
        // clamp gives those edges the end shades.
        const float t = std::clamp((p.x - x0) / (x1 - x0), 0.0f, 1.0f);
        // The factor is 1.35 at the left, 1.275 in the middle and 0.6 at the right. Without the
        // sine the middle would be 0.975, a flat slope instead of a rounded side.
        return shade(hull, 1.35f - 0.75f * t + 0.3f * std::sin(t * 3.14159f));
    };
}

// The grown dark shape goes first and the shape itself covers its inside, which leaves one pixel
// of outline outside the shape. A hull therefore needs a pixel of space to the edge of its box.
void outlined(Canvas& c, const Shape& s, const Paint& p) {
    c.fill(grow(s, 1.0f), rgb(20, 20, 30));
    c.fill(s, p);
}

// ---- bodies ----

void redBody(Canvas& c, const ShipStyle& st) {
    // The points run from the nose down the right side and back up the left, mirrored around x 16:
    // 29.5 pairs with 2.5. Move both points of a pair to keep the ship symmetric.
    const Shape hull = polygon({{16, 1},
                                {20.5f, 7},
                                {22.5f, 14},
                                {23.5f, 18},
                                {29.5f, 20.5f},
                                {30, 24.5f},
                                {23, 26.5f},
                                {9, 26.5f},
                                {2, 24.5f},
                                {2.5f, 20.5f},
                                {8.5f, 18},
                                {9.5f, 14},
                                {11.5f, 7}});
    outlined(c, hull, hullPaint(st.hull, 3, 29));
    c.fill(polygon({{16, 1}, {19.5f, 6}, {12.5f, 6}}), st.trim);
    c.fill(rect(3, 22, 26, 2), withAlpha(st.trim, 0.9f));
    cockpit(c, {16, 12}, 3.2f, 4.2f, st.glass);
    // The sockets lie where ships() puts the lamps: look position (-12, -4) is (16 - 12, 16 + 4) =
    // (4, 20) here. Moving a socket means moving its lamp as well.
    for (Vec p : {Vec{4, 20}, Vec{12, 21}, Vec{20, 21}, Vec{28, 20}}) lampSocket(c, p);
}

void yellowBody(Canvas& c, const ShipStyle& st) {
    // An ellipse one pixel larger serves as the outline that outlined() gives the other hulls.
    c.fill(ellipse({16, 20}, 15.5f, 6.5f), rgb(20, 20, 30));
    c.fill(ellipse({16, 20}, 14.5f, 5.5f), hullPaint(st.hull, 2, 30));
    c.fill(ellipse({16, 22}, 12, 2.5f), withAlpha(shade(st.hull, 0.55f), 0.9f));
    cockpit(c, {16, 13}, 8, 7, st.glass);
    // The strip crosses the lower part of the dome, which reaches below y 20, so it has to be
    // painted after the cockpit.
    c.fill(rect(6, 17.5f, 20, 1.5f), st.trim);
    // The lamps hang under the rim (they are drawn below the body), on short struts.
    for (Vec p : {Vec{4, 26}, Vec{16, 28}, Vec{28, 26}})
        c.fill(capsule({16 + (p.x - 16) * 0.8f, 23}, {p.x, p.y - 2}, 1), shade(st.hull, 0.5f));
}

// The hull is kept narrow because the wings are separate children that stand out at its sides.
// They have a lower z, so the hull covers their roots.
void lightgreenBody(Canvas& c, const ShipStyle& st) {
    const Shape hull = polygon({{16, 1}, {20, 8}, {21, 20}, {19, 27}, {13, 27}, {11, 20}, {12, 8}});
    outlined(c, hull, hullPaint(st.hull, 11, 21));
    cockpit(c, {16, 10}, 2.8f, 4, st.glass);
    c.fill(rect(12, 18, 8, 1.5f), st.trim);
    c.fill(rect(12, 22, 8, 1.5f), st.trim);
}

Shape wingShape(bool left) {
    // Pivot at the inner top corner: (14.4, 2) for the left wing, (1.6, 2) for the right one.
    std::vector<Vec> v = {{14.4f, 1}, {6, 3}, {1, 9}, {2, 16}, {7, 19}, {12, 13}, {15, 5}};
    // The box is 16 wide, so 16 - x mirrors the left wing into the right one and takes the pivot
    // from 14.4 to 1.6.
    if (!left)
        for (Vec& p : v) p.x = 16 - p.x;
    return polygon(v);
}

void wing(Canvas& c, const ShipStyle& st, bool left) {
    const Shape s = wingShape(left);
    c.fill(grow(s, 0.8f), rgb(20, 20, 30));
    // The gradient starts at the root in the hull colour and ends at the outer side in the trim
    // colour, so its ends swap along with the wing.
    c.fill(s, linear({left ? 14.0f : 2.0f, 2}, shade(st.hull, 1.3f), {left ? 2.0f : 14.0f, 18},
                     shade(st.trim, 0.9f)));
    const Vec root{left ? 13.5f : 2.5f, 3};
    // Two thin ribs run from the root towards the outer edge. Their ends are given for the left
    // wing and mirrored like the outline.
    for (Vec tip : {Vec{4, 9}, Vec{6, 15}}) {
        if (!left) tip.x = 16 - tip.x;
        c.fill(capsule(root, tip, 0.5f), withAlpha(shade(st.hull, 0.5f), 0.8f));
    }
}

// The rear layer of the green ship. ships() places it at z 1, the plumes at 2 and greenFront at 5,
// so the flames lie over the nozzles drawn here while the front covers both.
void greenBack(Canvas& c, const ShipStyle& st) {
    const Shape wings =
        polygon({{16, 8}, {31, 20}, {31, 24}, {20, 22}, {12, 22}, {1, 24}, {1, 20}});
    outlined(c, wings, hullPaint(shade(st.hull, 0.85f), 1, 31));
    for (Vec p : {Vec{7, 21}, Vec{16, 22}, Vec{25, 21}}) {
        // Each nozzle reaches two pixels below p. The plumes start one pixel below p, for example
        // at (7, 22) for the nozzle at (7, 21), so their tops overlap the nozzle and leave no gap.
        c.fill(roundRect(p.x - 3, p.y - 4, 6, 6, 1.5f), rgb(20, 20, 30));
        c.fill(roundRect(p.x - 2.2f, p.y - 3.2f, 4.4f, 4.8f, 1.2f), rgb(120, 125, 140));
    }
}

void greenFront(Canvas& c, const ShipStyle& st) {
    const Shape hull = polygon({{16, 2}, {21, 7}, {22, 17}, {19, 20}, {13, 20}, {10, 17}, {11, 7}});
    outlined(c, hull, hullPaint(st.hull, 10, 22));
    cockpit(c, {16, 10}, 3, 4.5f, st.glass);
    c.fill(polygon({{16, 15}, {20, 18}, {12, 18}}), st.trim);
}

void seagreenBody(Canvas& c, const ShipStyle& st) {
    // The two shapes are joined before the outline is drawn, so the dark line runs around the
    // whole hull and not across it where they meet.
    const Shape hull = unite(ellipse({16, 17}, 10, 11), roundRect(4, 18, 24, 8, 4));
    outlined(c, hull, hullPaint(st.hull, 4, 28));
    c.fill(capsule({16, 6}, {16, 2}, 1), rgb(190, 195, 205));
    // The seat of the beacon: ships() puts the signal at look position (0, 11), which is (16, 5)
    // here.
    c.fill(circle({16, 5}, 2.3f), rgb(30, 30, 40));
    cockpit(c, {16, 14}, 5.5f, 4.5f, st.glass);
    c.fill(rect(5, 22, 22, 1.5f), st.trim);
    for (float x : {7.0f, 25.0f}) {
        c.fill(roundRect(x - 2.5f, 24, 5, 5, 1.5f), rgb(20, 20, 30));
        c.fill(roundRect(x - 1.7f, 24.5f, 3.4f, 3.8f, 1), rgb(120, 125, 140));
    }
}

void blueBody(Canvas& c, const ShipStyle& st) {
    const Shape hull = polygon(
        {{16, 1}, {19, 9}, {30, 22}, {30, 26}, {19, 25}, {13, 25}, {2, 26}, {2, 22}, {13, 9}});
    outlined(c, hull, hullPaint(st.hull, 2, 30));
    c.fill(polygon({{16, 3}, {18, 9}, {14, 9}}), st.trim);
    c.fill(rect(5, 22, 22, 2), shade(st.hull, 0.5f));
    cockpit(c, {16, 13}, 2.8f, 4.5f, st.glass);
    // The sockets match the lamp positions in ships(): (-8.5, -7) becomes (7.5, 23).
    for (Vec p : {Vec{7.5f, 23}, Vec{13, 23}, Vec{19, 23}, Vec{24.5f, 23}}) lampSocket(c, p);
}

void purpleBody(Canvas& c, const ShipStyle& st) {
    const Shape hull = polygon(
        {{16, 1}, {20, 10}, {29, 16}, {20, 20}, {18, 29}, {14, 29}, {12, 20}, {3, 16}, {12, 10}});
    outlined(c, hull, hullPaint(st.hull, 3, 29));
    // The trim comes before the cockpit, which covers its middle and leaves the upper and lower
    // points showing.
    c.fill(polygon({{16, 5}, {18.5f, 12}, {16, 22}, {13.5f, 12}}), withAlpha(st.trim, 0.9f));
    cockpit(c, {16, 14}, 2.5f, 3.5f, st.glass);
}

// Its box is 44 pixels wide and centred on the 32 pixel body, so the ring can pass outside the
// hull, 6 pixels beyond the body's box on each side.
void purpleEffect(Canvas& c) {
    const Vec o{22, 22};
    c.fill(ring(o, 19, 1.2f), rgb(220, 150, 255, 0.45f));
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * 3.14159f / 3;
        const Vec p{o.x + 19 * std::cos(a), o.y + 19 * std::sin(a)};
        c.glow(circle(p, 1.5f), rgb(230, 170, 255, 0.7f), 3);
        c.fill(starShape(p, 3.5f, 1, 4, 45), rgb(255, 240, 255));
    }
    // The band between radius 14 and 17 changes its opacity with the angle. sin(a * 3) has three
    // peaks in a full turn, so three bright arcs appear, with alpha between 0.05 and 0.45.
    c.fill(subtract(circle(o, 17), circle(o, 14)), [o](Vec p) {
        const float a = std::atan2(p.y - o.y, p.x - o.x);
        return rgb(200, 120, 255, 0.25f + 0.2f * std::sin(a * 3));
    });
}

// ---- decorations ----

void plume(Canvas& c, Rgba flame) {
    // 8 x 16, hanging from its top centre: a flame of the ship's colour around a white core.
    const Shape outer =
        polygon({{1.5f, 0}, {6.5f, 0}, {6.8f, 4}, {5, 10}, {4, 16}, {3, 10}, {1.2f, 4}});
    // The flame fades to nothing at y 16, so it has no hard end. The white core follows on top and
    // stops at y 8.
    c.fill(outer,
           linear({0, 0}, withAlpha(shade(flame, 1.2f), 0.95f), {0, 16}, withAlpha(flame, 0.0f)));
    c.fill(polygon({{3, 0}, {5, 0}, {4.8f, 4}, {4, 8}, {3.2f, 4}}),
           linear({0, 0}, rgb(255, 255, 240), {0, 8}, rgb(255, 255, 200, 0.2f)));
}

// The dot sits at the middle of its box, so with an anchor of (0.5, 0.5) it lands exactly on its
// look position.
void lamp(Canvas& c, Rgba colour) {
    // 6 x 6 glowing dot.
    c.glow(circle({3, 3}, 1.6f), withAlpha(colour, 0.7f), 1.4f);
    c.fill(circle({3, 3}, 1.7f), shade(colour, 1.3f));
    c.fill(circle({2.5f, 2.5f}, 0.7f), Rgba{1, 1, 1, 0.9f});
}

// Uses the same centre as lamp() but has no glow, so a lit lamp and an unlit one can change places
// without shifting.
void lampOff(Canvas& c) {
    c.fill(circle({3, 3}, 2.4f), rgb(45, 40, 30));
    c.fill(circle({2.6f, 2.6f}, 0.8f), rgb(90, 85, 70));
}

void signal(Canvas& c, Rgba colour) {
    // 8 x 8 beacon light on the antenna.
    c.glow(circle({4, 4}, 2), withAlpha(colour, 0.7f), 2);
    c.fill(circle({4, 4}, 2.2f), shade(colour, 1.3f));
    c.fill(circle({3.3f, 3.3f}, 0.8f), Rgba{1, 1, 1, 0.9f});
}

// ---- assembly ----

// A child picture of size (w, h) placed on the body at look position (x, y) with the given
// anchor and clockwise rotation, as the looks place it.
struct Child {
    // The size also decides what counts as a body: drawAssembled treats each 32 x 32 child as one,
    // so a decoration of that size would show up in the silhouette.
    int w, h;
    // Offset from the ship's centre with y up, unlike the pixel box in which paint works.
    Vec look;
    Vec anchor;  // engine anchor: (0, 0) bottom left, (1, 1) top right
    float rotation;
    // Lower values are painted first; children with the same z keep their order in the list.
    int z;
    Painter paint;
};

// Brings the anchor to the origin, turns the child there and then carries it to its place on the
// body. Turning before the first step would swing the child around the corner of its box instead.
// The left wing, 16 x 20 with anchor (0.9, 0.9), has its pivot at (14.4, 2), which ends up at (11,
// 6) on the body.
Xform childPlacement(const Child& ch) {
    // Anchor point in the child's pixel box (y down).
    const Vec a{ch.anchor.x * float(ch.w), (1 - ch.anchor.y) * float(ch.h)};
    const Vec onBody{16 + ch.look.x, 16 - ch.look.y};
    Xform toAnchor = translate(-a.x, -a.y);
    Xform spin = rotatedAround(ch.rotation, {0, 0});
    return toAnchor.then(spin).then(translate(onBody.x, onBody.y));
}

struct Ship {
    // key is the start of the silhouette's and the card's file names and what drawShipLook
    // searches for; title is the text on the card.
    std::string key, title;
    ShipStyle style;
    std::vector<Child> children;  // the body itself is a child at z 5 (and 1 for green's back)
    // The card prints these numbers; they do not affect how the ship is drawn.
    float speed;
    int lives, power;
};

// Builds the list anew on each call. The order is fixed, because drawShips picks the ships by
// index.
std::vector<Ship> ships() {
    std::vector<Ship> list;
    // Five plumes in a fan at x -10, -5, 0, 5 and 10, turned by 10, 5, 0, -5 and -10, so the outer
    // ones lean away from the middle. With z 1 they lie behind the body, which hides their tops.
    auto plumes5 = [](Rgba flame) {
        std::vector<Child> v;
        for (int k = 1; k <= 5; ++k)
            v.push_back({8,
                         16,
                         {float(-15 + 5 * k), -10},
                         {0.5f, 1},
                         float(15 - 5 * k),
                         1,
                         [flame](Canvas& c) { plume(c, flame); }});
        return v;
    };
    {
        // The children start out empty and are added afterwards, because their painters take their
        // colours from s.style.
        Ship s{"ship_red",
               "RED",
               {rgb(215, 50, 45), rgb(250, 230, 220), rgb(120, 200, 255), rgb(255, 120, 30)},
               {},
               3.2f,
               3,
               1};
        s.children = plumes5(s.style.flame);
        // The painter holds a copy of the style. s is gone at the end of this block while the copy
        // in the list lives on, so a reference would dangle.
        s.children.push_back(
            {32, 32, {0, 0}, {0.5f, 0.5f}, 0, 5, [st = s.style](Canvas& c) { redBody(c, st); }});
        const Rgba colours[4] = {rgb(255, 70, 60), rgb(255, 220, 60), rgb(90, 255, 110),
                                 rgb(90, 180, 255)};
        const Vec spots[4] = {{-12, -4}, {-4, -5}, {4, -5}, {12, -4}};
        // z 6 puts the lamps above the sockets, which belong to the body at z 5. Each painter
        // copies its own colour, since the array ends with this block.
        for (int i = 0; i < 4; ++i)
            s.children.push_back(
                {6, 6, spots[i], {0.5f, 0.5f}, 0, 6, [col = colours[i]](Canvas& c) {
                     lamp(c, col);
                 }});
        list.push_back(s);
    }
    {
        Ship s{"ship_yellow",
               "YELLOW",
               {rgb(240, 200, 40), rgb(120, 80, 20), rgb(150, 230, 255), rgb(255, 200, 60)},
               {},
               3.5f,
               3,
               1};
        s.children.push_back(
            {32, 32, {0, 0}, {0.5f, 0.5f}, 0, 5, [st = s.style](Canvas& c) { yellowBody(c, st); }});
        // The lamps come out at (-12, -10), (0, -12) and (12, -10), turned by 15, 0 and -15. With
        // z 4 they lie behind the body.
        for (int i = 0; i < 3; ++i)
            s.children.push_back({6,
                                  6,
                                  {float(12 * i - 12), float(2 * (std::abs(i - 1) - 6))},
                                  {0.5f, 0.5f},
                                  float(15 - 15 * i),
                                  4,
                                  [](Canvas& c) { lamp(c, rgb(255, 230, 80)); }});
        list.push_back(s);
    }
    {
        Ship s{"ship_lightgreen",
               "LIGHT GREEN",
               {rgb(150, 230, 90), rgb(40, 120, 60), rgb(200, 240, 255), rgb(160, 255, 120)},
               {},
               3.5f,
               4,
               2};
        s.children = plumes5(s.style.flame);
        s.children.push_back({32, 32, {0, 0}, {0.5f, 0.5f}, 0, 5, [st = s.style](Canvas& c) {
                                  lightgreenBody(c, st);
                              }});
        // The anchors of the two wings mirror each other, as do their x positions. The pivots rest
        // at (11, 6) and (21, 6) on the body, near the upper edges of the hull.
        s.children.push_back({16, 20, {-5, 10}, {0.9f, 0.9f}, 0, 4, [st = s.style](Canvas& c) {
                                  wing(c, st, true);
                              }});
        s.children.push_back({16, 20, {5, 10}, {0.1f, 0.9f}, 0, 4, [st = s.style](Canvas& c) {
                                  wing(c, st, false);
                              }});
        list.push_back(s);
    }
    {
        Ship s{"ship_green",
               "GREEN",
               {rgb(50, 165, 70), rgb(230, 240, 200), rgb(140, 220, 255), rgb(90, 190, 255)},
               {},
               4.0f,
               3,
               1};
        s.children.push_back(
            {32, 32, {0, 0}, {0.5f, 0.5f}, 0, 1, [st = s.style](Canvas& c) { greenBack(c, st); }});
        // The plumes stand at (-9, -6), (0, -7) and (9, -6), turned by 12, 0 and -12, one for each
        // nozzle of greenBack.
        for (int j = 0; j < 3; ++j)
            s.children.push_back({8,
                                  16,
                                  {float(9 * j - 9), float(std::abs(j - 1) - 7)},
                                  {0.5f, 1},
                                  float(12 - 12 * j),
                                  2,
                                  [f = s.style.flame](Canvas& c) { plume(c, f); }});
        s.children.push_back(
            {32, 32, {0, 0}, {0.5f, 0.5f}, 0, 5, [st = s.style](Canvas& c) { greenFront(c, st); }});
        list.push_back(s);
    }
    {
        Ship s{"ship_seagreen",
               "SEA GREEN",
               {rgb(40, 175, 150), rgb(230, 250, 240), rgb(170, 230, 255), rgb(120, 255, 230)},
               {},
               4.0f,
               4,
               2};
        s.children.push_back({32, 32, {0, 0}, {0.5f, 0.5f}, 0, 5, [st = s.style](Canvas& c) {
                                  seagreenBody(c, st);
                              }});
        // The assembled look shows the orange beacon; drawShips writes the blue and yellow ones as
        // separate pictures too.
        s.children.push_back(
            {8, 8, {0, 11}, {0.5f, 0.5f}, 0, 6, [](Canvas& c) { signal(c, rgb(255, 150, 40)); }});
        list.push_back(s);
    }
    {
        Ship s{"ship_blue",
               "BLUE",
               {rgb(50, 105, 230), rgb(220, 235, 255), rgb(160, 240, 255), rgb(120, 180, 255)},
               {},
               4.0f,
               5,
               2};
        s.children.push_back(
            {32, 32, {0, 0}, {0.5f, 0.5f}, 0, 5, [st = s.style](Canvas& c) { blueBody(c, st); }});
        const Rgba colours[4] = {rgb(255, 70, 60), rgb(255, 220, 60), rgb(90, 255, 110),
                                 rgb(90, 180, 255)};
        // Here the lamps share one height, so only x differs; the values must agree with the
        // sockets in blueBody.
        const float xs[4] = {-8.5f, -3, 3, 8.5f};
        for (int i = 0; i < 4; ++i)
            s.children.push_back(
                {6, 6, {xs[i], -7}, {0.5f, 0.5f}, 0, 6, [col = colours[i]](Canvas& c) {
                     lamp(c, col);
                 }});
        list.push_back(s);
    }
    {
        Ship s{"ship_purple",
               "PURPLE",
               {rgb(150, 70, 205), rgb(255, 200, 255), rgb(255, 220, 120), rgb(220, 140, 255)},
               {},
               4.5f,
               6,
               3};
        s.children.push_back(
            {32, 32, {0, 0}, {0.5f, 0.5f}, 0, 5, [st = s.style](Canvas& c) { purpleBody(c, st); }});
        // z 6 lays the effect over the body. Its 44 pixel size keeps it out of the silhouette.
        s.children.push_back(
            {44, 44, {0, 0}, {0.5f, 0.5f}, 0, 6, [](Canvas& c) { purpleEffect(c); }});
        list.push_back(s);
    }
    return list;
}

// Draws the assembled look into the canvas through `base` (body box -> canvas pixels).
void drawAssembled(Canvas& c, const Ship& ship, const Xform& base, bool bodiesOnly) {
    // Sorting pointers leaves the ship's own list unchanged and avoids copying the painters.
    std::vector<const Child*> order;
    for (const Child& ch : ship.children) order.push_back(&ch);
    // The sort must be stable so that children with equal z overlap in the order in which ships()
    // added them.
    std::stable_sort(order.begin(), order.end(),
                     [](const Child* a, const Child* b) { return a->z < b->z; });
    for (const Child* ch : order) {
        // The green ship has two children of this size, its back and its front, and both count as
        // bodies.
        const bool body = ch->w == 32 && ch->h == 32;
        if (bodiesOnly && !body) continue;
        // Maps the child's box to the body's box and from there to the canvas, so each painter
        // keeps using its own coordinates.
        c.setTransform(childPlacement(*ch).then(base));
        ch->paint(c);
    }
    // Later drawing on the same canvas, such as the card's text, needs plain canvas pixels again.
    c.setTransform({});
}

// Draws the bodies in their normal colours first and then gives each pixel one dark colour.
// Keeping the alpha preserves the shape with its soft edges. Plumes, lamps, wings and the purple
// effect are left out.
Canvas blackPicture(const Ship& ship) {
    Canvas c(32, 32);
    drawAssembled(c, ship, {}, true);
    c.mapPixels([](Rgba p, int, int) { return Rgba{0.09f, 0.06f, 0.08f, p.a}; });
    return c;
}

Canvas card(const Fonts& fonts, const Ship& ship) {
    Canvas c(130, 184);
    const Rgba hull = ship.style.hull;
    drawPlate(c, 1, 1, 128, 182, 12, shade(hull, 0.55f), rgb(15, 15, 30), shade(hull, 1.2f), 2.5f);
    c.fill(roundRect(8, 28, 114, 92, 8), rgb(5, 5, 20, 0.75f));
    // Seeding from the key gives each ship its own field of stars.
    Random rnd(ship.key + "Card");
    for (int i = 0; i < 25; ++i)
        c.fill(circle({rnd.range(10, 120), rnd.range(30, 118)}, rnd.range(0.3f, 1)),
               Rgba{1, 1, 1, rnd.range(0.4f, 0.9f)});
    // Scales by 2.6 and moves the body's centre (16, 16) to (65, 72): 16 * 2.6 + 65 - 16 * 2.6 =
    // 65. The body's box becomes 83.2 pixels wide and covers y 30.4 to 113.6, inside the dark
    // panel that spans y 28 to 120.
    drawAssembled(c, ship, Xform{2.6f, 0, 65 - 16 * 2.6f, 72 - 16 * 2.6f}, false);
    // Titles range from RED to LIGHT GREEN, so their size is fitted, while the lines below use a
    // fixed one.
    const float titleSize = fonts.fitSize(ship.title, 17, 116, Weight::Bold);
    fonts.drawCentred(c, ship.title, 65, 15, captionStyle(titleSize));
    char line[32];
    TextStyle small = captionStyle(11);
    std::snprintf(line, sizeof line, "SPEED %.1f", double(ship.speed));
    fonts.drawCentred(c, line, 65, 130, small);
    // snprintf cuts off a text that is too long for the buffer; "LIFE 6   POWER 3" needs 16
    // characters of the 32 bytes.
    std::snprintf(line, sizeof line, "LIFE %d   POWER %d", ship.lives, ship.power);
    fonts.drawCentred(c, line, 65, 145, small);
    return c;
}

}  // namespace

// Draws the look with all its decorations. An unknown key draws nothing and reports nothing. The
// canvas's own transform is replaced and then reset, so the caller has to pass the whole placement
// through base.
void drawShipLook(Canvas& c, const std::string& key, const Xform& base) {
    for (const Ship& ship : ships())
        if (ship.key == key) drawAssembled(c, ship, base, false);
}

// Writes two assembled pictures per ship and then the single parts. The parts are painted upright
// in their own boxes, without the look's positions or rotations.
void drawShips(Pack& pack) {
    const std::vector<Ship> list = ships();
    for (const Ship& ship : list) {
        pack.picture(ship.key + "_black.png", blackPicture(ship));
        pack.picture(ship.key + "Card.png", card(pack.fonts(), ship));
    }
    // The indices follow the order in which ships() adds the ships; a ship inserted in the middle
    // would give the later names the wrong style.
    const Ship& red = list[0];
    const Ship& yellow = list[1];
    const Ship& lightgreen = list[2];
    const Ship& green = list[3];
    const Ship& seagreen = list[4];
    const Ship& blue = list[5];
    const Ship& purple = list[6];

    // Capturing by reference is enough here, because render runs the painter before it returns.
    pack.picture("ship_red.png", render(32, 32, [&](Canvas& c) { redBody(c, red.style); }));
    pack.picture("ship_redFireBig.png",
                 render(8, 16, [&](Canvas& c) { plume(c, red.style.flame); }));
    // The lamp colours repeat the table in ships(). Change both, or the card will differ from the
    // separate pictures.
    pack.picture("ship_redLightRed.png",
                 render(6, 6, [](Canvas& c) { lamp(c, rgb(255, 70, 60)); }));
    pack.picture("ship_redLightYellow.png",
                 render(6, 6, [](Canvas& c) { lamp(c, rgb(255, 220, 60)); }));
    pack.picture("ship_redLightGreen.png",
                 render(6, 6, [](Canvas& c) { lamp(c, rgb(90, 255, 110)); }));
    pack.picture("ship_redLightBlue.png",
                 render(6, 6, [](Canvas& c) { lamp(c, rgb(90, 180, 255)); }));

    pack.picture("ship_yellow.png",
                 render(32, 32, [&](Canvas& c) { yellowBody(c, yellow.style); }));
    // The same yellow as the lamps in ships(), so the lit picture matches the card.
    pack.picture("ship_yellowLightOn.png",
                 render(6, 6, [](Canvas& c) { lamp(c, rgb(255, 230, 80)); }));
    pack.picture("ship_yellowLightOff.png", render(6, 6, lampOff));

    pack.picture("ship_lightgreen.png",
                 render(32, 32, [&](Canvas& c) { lightgreenBody(c, lightgreen.style); }));
    pack.picture("ship_lightgreenFireBig.png",
                 render(8, 16, [&](Canvas& c) { plume(c, lightgreen.style.flame); }));
    // Both wings come from the same painter; the flag mirrors the shape, the gradient and the
    // ribs.
    pack.picture("ship_lightgreen_left.png",
                 render(16, 20, [&](Canvas& c) { wing(c, lightgreen.style, true); }));
    pack.picture("ship_lightgreen_right.png",
                 render(16, 20, [&](Canvas& c) { wing(c, lightgreen.style, false); }));

    pack.picture("ship_green_front.png",
                 render(32, 32, [&](Canvas& c) { greenFront(c, green.style); }));
    pack.picture("ship_green_back.png",
                 render(32, 32, [&](Canvas& c) { greenBack(c, green.style); }));
    pack.picture("ship_greenFireBig.png",
                 render(8, 16, [&](Canvas& c) { plume(c, green.style.flame); }));

    pack.picture("ship_seagreen.png",
                 render(32, 32, [&](Canvas& c) { seagreenBody(c, seagreen.style); }));
    pack.picture("ship_seagreenConBlue.png",
                 render(8, 8, [](Canvas& c) { signal(c, rgb(80, 160, 255)); }));
    pack.picture("ship_seagreenConOrange.png",
                 render(8, 8, [](Canvas& c) { signal(c, rgb(255, 150, 40)); }));
    pack.picture("ship_seagreenConYellow.png",
                 render(8, 8, [](Canvas& c) { signal(c, rgb(255, 235, 60)); }));

    pack.picture("ship_blue.png", render(32, 32, [&](Canvas& c) { blueBody(c, blue.style); }));
    pack.picture("ship_blueLightRed.png",
                 render(6, 6, [](Canvas& c) { lamp(c, rgb(255, 70, 60)); }));
    pack.picture("ship_blueLightYellow.png",
                 render(6, 6, [](Canvas& c) { lamp(c, rgb(255, 220, 60)); }));
    pack.picture("ship_blueLightGreen.png",
                 render(6, 6, [](Canvas& c) { lamp(c, rgb(90, 255, 110)); }));
    pack.picture("ship_blueLightBlue.png",
                 render(6, 6, [](Canvas& c) { lamp(c, rgb(90, 180, 255)); }));

    pack.picture("ship_purple.png",
                 render(32, 32, [&](Canvas& c) { purpleBody(c, purple.style); }));
    // purpleEffect uses fixed colours and needs no style, so it is passed directly as the painter.
    pack.picture("ship_purpleEffect.png", render(44, 44, purpleEffect));
}

}  // namespace assetgen
