// The space station lobby: docking robots, the lift road, the dropship halves with their text
// screens, the garage panel and the rank gauge.
//
// Lobby positions are given with y up from a picture's lower edge; these pictures are drawn with
// y down, so a spot at (x, y) of a picture of height h is drawn at (x, h - y).
#include <cmath>
#include <string>

#include "art.h"
#include "families.h"

namespace assetgen {

namespace {

// The robot beams, the lift column and the dropship hulls all take their gradients from shaded
// copies of this colour, so changing it recolours them together.
const Rgba kHull = rgb(125, 138, 165);
const Rgba kScreen = rgb(8, 16, 36);
const Rgba kAccent = rgb(90, 200, 255);

// Fills the dark base, then lays slanted bars as wide as the gaps between them: with h 10, a 10 px
// bar every 20 px. The height must be above zero, since it is also the loop's step.
void hazardStripes(Canvas& c, float x, float y, float w, float h) {
    c.fill(rect(x, y, w, h), rgb(30, 30, 35));
    // Starting one height to the left gives the top left corner its part of a bar, and the clip to
    // the rectangle cuts off what sticks out at both ends.
    for (float sx = x - h; sx < x + w; sx += 2 * h)
        c.fill(intersect(polygon({{sx, y + h}, {sx + h, y}, {sx + 2 * h, y}, {sx + h, y + h}}),
                         rect(x, y, w, h)),
               rgb(240, 190, 30));
}

// The coordinates give the glass itself; the bezel adds 2 px on every side, so neighbouring items
// need that much extra room. The faint strip over the top 35% is a reflection.
void screenInset(Canvas& c, float x, float y, float w, float h) {
    c.fill(roundRect(x - 2, y - 2, w + 4, h + 4, 6), rgb(40, 44, 56));
    c.fill(roundRect(x, y, w, h, 5), linear({0, y}, rgb(28, 48, 88), {0, y + h}, kScreen));
    c.fill(roundRect(x, y, w, h * 0.35f, 5), Rgba{1, 1, 1, 0.05f});
}

// Robot body: a telescopic crane beam whose inner end (right for robot 1) carries the arm joint.
Canvas robotBody(bool inwardRight) {
    Canvas c(244, 34);
    const float w = 244;
    drawPlate(c, 0, 3, w, 28, 6, shade(kHull, 1.2f), shade(kHull, 0.55f), rgb(35, 38, 48), 2);
    // The two offsets mirror each other: the stripes run from 10 to 164 or from 80 to 234 on the
    // 244 px beam, which keeps them clear of the joint at either end.
    hazardStripes(c, inwardRight ? 10 : 80, 12, 154, 10);
    const float head = inwardRight ? w - 30 : 30;
    c.fill(circle({head, 17}, 15), rgb(35, 38, 48));
    // The highlight sits up and to the left for both robots. This is why the second body is drawn
    // separately and is not a flipped copy of the first, whose light would come from the wrong
    // side.
    c.fill(circle({head, 17}, 13),
           radial({head - 4, 12}, 18, rgb(250, 200, 60), rgb(170, 110, 20)));
    c.fill(circle({head, 17}, 5), rgb(20, 20, 30));
    c.glow(circle({head, 17}, 3), withAlpha(kAccent, 0.8f), 4);
    c.fill(circle({head, 17}, 3), rgb(200, 245, 255));
    // The counter is a float only because both loop variables share one declaration. The three
    // lamps step away from the joint: 180, 172, 164 or 58, 66, 74.
    for (float x = inwardRight ? 180.0f : 58.0f, i = 0; i < 3; ++i, x += inwardRight ? -8 : 8)
        c.fill(circle({x, 8}, 1.6f), rgb(60, 230, 90));
    return c;
}

// Arm: a piston segment; the fingers hinge near its inner tip.
Canvas robotArm(bool pointsRight) {
    Canvas c(44, 26);
    drawPlate(c, 0, 5, 44, 16, 4, rgb(200, 205, 215), rgb(100, 105, 120), rgb(35, 38, 48), 1.5f);
    // The joint is 7 px from the inner end on either side, as 44 - 7 = 37.
    const float joint = pointsRight ? 37 : 7;
    // The larger dark disc goes first and shows as a 1.5 px outline around the lighter one.
    c.fill(circle({joint, 13}, 7), rgb(35, 38, 48));
    c.fill(circle({joint, 13}, 5.5f),
           radial({joint - 2, 11}, 8, rgb(230, 230, 240), rgb(110, 115, 130)));
    c.fill(circle({joint, 13}, 2), rgb(35, 38, 48));
    return c;
}

// Finger: a prong hinged at 4 px from its inner end, bending toward the shuttle at its tip.
// `upper` fingers hinge low in the picture and bend down; lower ones hinge high and bend up.
Canvas robotFinger(bool pointsRight, bool upper) {
    Canvas c(49, 14);
    // Hinge and tip heights mirror each other within the 14 px picture: 10.5 and 3.5, 12.5 and
    // 1.5. A change to one needs the matching change to the other.
    const float hingeY = upper ? 10.5f : 3.5f;
    const float tipY = upper ? 12.5f : 1.5f;
    std::vector<Vec> v = {{2, hingeY - 3},
                          {36, hingeY - 3 + (upper ? 0 : 1)},
                          {47, tipY},
                          {40, hingeY + (upper ? 1 : -1) * 0.5f},
                          {34, hingeY + 3 - (upper ? 1 : 0)},
                          {2, hingeY + 3}};
    // The points are written for a finger that points right. Mirroring about the 49 px width moves
    // the tip from 47 to 2 and the hinge from 4 to 45, the value chosen for the hinge pin below.
    if (!pointsRight)
        for (Vec& p : v) p.x = 49 - p.x;
    const Shape prong = polygon(v);
    // The grown copy has to come first, so that only its 0.8 px rim stays visible around the
    // prong.
    c.fill(grow(prong, 0.8f), rgb(35, 38, 48));
    c.fill(prong, linear({0, hingeY - 3}, rgb(230, 232, 240), {0, hingeY + 3}, rgb(120, 125, 140)));
    const float hx = pointsRight ? 4 : 45;
    c.fill(circle({hx, hingeY}, 3), rgb(35, 38, 48));
    c.fill(circle({hx, hingeY}, 1.6f), rgb(200, 200, 210));
    return c;
}

// Lift under the docked shuttle: a landing plate on a striped column.
Canvas road() {
    Canvas c(64, 96);
    // The column starts at y 12, under the plate that ends at 14, so no gap shows between them.
    // The plate is painted later and hides the overlap.
    c.fill(rect(18, 12, 28, 84), linear({18, 0}, shade(kHull, 1.1f), {46, 0}, shade(kHull, 0.45f)));
    for (float y = 20; y < 96; y += 14) c.fill(rect(18, y, 28, 3), rgb(40, 42, 52));
    drawPlate(c, 1, 2, 62, 12, 4, rgb(220, 225, 235), rgb(110, 115, 130), rgb(35, 38, 48), 1.5f);
    // Gives five lamps, at x 9 to 57, spread evenly over the plate.
    for (float x = 9; x < 60; x += 12) {
        c.glow(circle({x, 8}, 1.4f), withAlpha(kAccent, 0.8f), 3);
        c.fill(circle({x, 8}, 1.4f), rgb(210, 250, 255));
    }
    return c;
}

// A dropship half: hull plating with a docking cradle on the inner edge (towards the shuttle).
Canvas dropshipHull(bool left) {
    Canvas c(215, 300);
    const float w = 215, h = 300;
    // The shape runs 20 px past the inner edge, more than its 18 px corner radius, so the
    // picture's border cuts that side square. Only the outer corners look rounded, and the inner
    // edge stays straight.
    const Shape hull = roundRect(left ? 0 : -20, 0, w + 20, h, 18);
    c.fill(hull, linear({0, 0}, shade(kHull, 0.95f), {0, h}, shade(kHull, 0.45f)));
    // The inner cut-out also runs past the inner edge, so the 5 px frame covers just the top, the
    // bottom and the outer side.
    const Shape frame = subtract(roundRect(left ? 0 : -20, 0, w + 20, h, 18),
                                 roundRect(left ? 5 : -15, 5, w + 10, h - 10, 14));
    c.fill(intersect(frame, rect(0, 0, w, h)), rgb(45, 50, 62));
    // Seams and rivet rows share a 52 px pitch, with the rivets starting 22 px higher, so a rivet
    // never lands on a seam.
    for (float y = 40; y < h; y += 52) c.fill(rect(8, y, w - 16, 1.2f), rgb(70, 76, 92, 0.7f));
    for (float y = 18; y < h; y += 52)
        for (float x : {14.0f, w - 14}) c.fill(circle({x, y}, 2), rgb(80, 86, 100));
    // The strip and its sockets lie on the right of the left half and on the left of the right
    // half. The five sockets run from 110 to 190, centred on the middle of the 300 px height.
    const float edge = left ? w - 6 : 6;
    c.fill(rect(left ? w - 10 : 0, 0, 10, h), rgb(60, 66, 80));
    for (float y = 110; y <= 190; y += 20) {
        c.fill(circle({edge, y}, 3.5f), rgb(30, 32, 40));
        c.glow(circle({edge, y}, 1.5f), withAlpha(kAccent, 0.8f), 3);
    }
    return c;
}

// Caption style with a fainter outline, for small text on the hull, where a heavy outline would
// fill in the letters.
TextStyle label(float size, Rgba colour = rgb(170, 215, 255)) {
    TextStyle s = captionStyle(size, colour);
    s.outline = Rgba{0, 0, 0, 0.6f};
    return s;
}

// Every right half carries the round number at (50, 263) under a small caption.
void roundHeader(Canvas& c, const Fonts& fonts) {
    // The number's spot, y 263 from below, is y 37 from above in a 300 px picture. It falls inside
    // this screen, which spans 22 to 48 and is centred on x 50.
    screenInset(c, 18, 22, 64, 26);
    fonts.drawCentred(c, "ROUND", 50, 15, label(8));
}

Canvas stageLeft(const Fonts& fonts) {
    Canvas c = dropshipHull(true);
    screenInset(c, 42.5f, 58, 130, 184);
    fonts.drawCentred(c, "SHUTTLE", 107.5f, 38, label(12));
    // The coin bar: the coin (70, 30) and the count from (105, 28), which keeps to 50 units so
    // it ends before the round selector's left arrow (x 162 when docked).
    c.fill(roundRect(34, 258, 124, 26, 12), rgb(20, 24, 36, 0.9f));
    return c;
}

Canvas stageRight(const Fonts& fonts) {
    Canvas c = dropshipHull(false);
    roundHeader(c, fonts);
    fonts.drawCentred(c, "STATION LOG", 150, 35, label(10));
    // Positions here are the glass only; with its bezel the lower screen starts at y 174, just
    // under its caption at 170.
    screenInset(c, 22, 64, 176, 92);
    screenInset(c, 10, 176, 196, 40);
    fonts.drawCentred(c, "RANKING", 110, 170, label(8));
    return c;
}

Canvas unlimitedLeft(const Fonts& fonts) {
    Canvas c = dropshipHull(true);
    // This screen is centred on x 97, not on the hull's middle, which keeps it well away from the
    // docking strip at x 205. The caption uses the same centre.
    screenInset(c, 12, 19, 170, 225);
    fonts.drawCentred(c, "RANK BOARD", 97, 268, label(12));
    return c;
}

// The ribbons are painted first: their lower corners lie about 10.8 px from the centre, so the 12
// px disc hides them and only the tails show above it.
void medal(Canvas& c, Vec p, Rgba colour, const Fonts& fonts, const char* text) {
    c.fill(polygon({{p.x - 6, p.y - 16}, {p.x - 1, p.y - 6}, {p.x - 9, p.y - 6}}),
           rgb(200, 50, 60));
    c.fill(polygon({{p.x + 6, p.y - 16}, {p.x + 1, p.y - 6}, {p.x + 9, p.y - 6}}),
           rgb(60, 90, 200));
    drawSphere(c, p, 12, colour);
    fonts.drawCentred(c, text, p.x, p.y, captionStyle(9));
}

Canvas unlimitedStart(const Fonts& fonts) {
    Canvas c = dropshipHull(false);
    roundHeader(c, fonts);
    fonts.drawCentred(c, "MEDALS", 140, 35, label(13));
    // The counts stand in 52-unit boxes centred at x 92 and 176, their medals to their left.
    screenInset(c, 14, 96, 192, 88);
    medal(c, {50, 123}, rgb(240, 190, 40), fonts, "1");
    medal(c, {134, 123}, rgb(200, 205, 215), fonts, "2");
    medal(c, {50, 163}, rgb(205, 120, 60), fonts, "3");
    medal(c, {134, 163}, rgb(70, 140, 240), fonts, "10");
    return c;
}

// Builds both result screens, which share the hull, the round header and the three captions. Only
// the title, the screen's size and the caption layout depend on the flag.
Canvas scoreBoard(const Fonts& fonts, bool over) {
    Canvas c = dropshipHull(false);
    roundHeader(c, fonts);
    const char* captions[3] = {"SCORE", "TOTAL", "BEST"};
    if (over) {
        fonts.drawCentred(c, "GAME OVER", 140, 35, captionStyle(15, rgb(255, 110, 90)));
        screenInset(c, 14, 80, 188, 108);
        // The rank's planet stands at (61, 156) on the left; the three numbers are centred at
        // x 146 with their captions above them.
        c.fill(subtract(circle({61, 144}, 31), circle({61, 144}, 29)), Rgba{0.55f, 0.8f, 1, 0.35f});
        fonts.drawCentred(c, "RANK", 61, 182, label(7));
        // Small captions at y 86, 122 and 158, so each number has the 36 px step to itself.
        for (int i = 0; i < 3; ++i)
            fonts.drawCentred(c, captions[i], 146, 86 + 36.0f * i, label(7));
    } else {
        fonts.drawCentred(c, "ROUND CLEAR", 140, 35, captionStyle(13, rgb(140, 255, 160)));
        screenInset(c, 14, 94, 188, 88);
        // Here the captions are larger and start at the left, at y 111, 139 and 167, which leaves
        // the right side of each row free.
        for (int i = 0; i < 3; ++i) fonts.drawLeft(c, captions[i], 24, 111 + 28.0f * i, label(11));
    }
    return c;
}

Canvas garagePanel(const Fonts& fonts) {
    Canvas c(480, 280);
    drawPlate(c, 2, 2, 476, 276, 16, rgb(70, 80, 110), rgb(25, 28, 45), rgb(140, 200, 255), 2.5f);
    fonts.drawLeft(c, "GARAGE", 22, 35, captionStyle(22));
    // The coin window: the coin, then the count from x 308 to 418 (seven digits), before the
    // close button at (440, 245).
    c.fill(roundRect(278, 17, 144, 36, 10), rgb(20, 24, 36, 0.9f));
    c.fill(circle({294, 35}, 11), rgb(130, 90, 10));
    c.fill(circle({294, 35}, 9), radial({290, 31}, 14, rgb(255, 235, 120), rgb(220, 150, 20)));
    screenInset(c, 45, 71, 400, 184);
    return c;
}

Canvas rankFrame() {
    Canvas c(190, 20);
    c.fill(roundRect(0, 4, 190, 12, 6), rgb(20, 24, 36));
    c.fill(roundRect(2, 6, 186, 8, 4),
           linear({0, 6}, rgb(60, 200, 120), {0, 14}, rgb(20, 110, 60)));
    // Eleven ticks from x 15 to 178. The ten gaps of 16.3 px add up to 163, the width of rankBar,
    // so spacing and bar width must change together.
    for (float x = 15; x < 180; x += 16.3f) c.fill(rect(x, 5, 1, 10), rgb(0, 0, 0, 0.35f));
    return c;
}

// The gauge pictures are all 20 px tall, so parts placed at the same height line up.
Canvas rankStart(const Fonts& fonts) {
    Canvas c(16, 20);
    c.fill(roundRect(0, 0, 16, 20, 4), rgb(240, 190, 40));
    fonts.drawCentred(c, "1", 8, 10, captionStyle(11));
    return c;
}

Canvas rankBar() {
    Canvas c(163, 20);
    // The bar fills rows 6 to 14, the same rows as the track inside rankFrame, so it covers the
    // track exactly.
    c.fill(rect(0, 6, 163, 8), linear({0, 6}, rgb(240, 90, 80), {0, 14}, rgb(140, 30, 30)));
    return c;
}

Canvas rankMarker() {
    Canvas c(16, 20);
    // The pin's tip is at x 8, the middle of the 16 px width, and almost touches the lower edge,
    // so the picture's bottom centre is the spot it points at.
    const Shape pin = unite(circle({8, 7}, 6.5f), polygon({{3, 10}, {13, 10}, {8, 19.5f}}));
    c.fill(grow(pin, 0.8f), rgb(20, 20, 30));
    c.fill(pin, linear({0, 0}, rgb(255, 240, 120), {0, 20}, rgb(230, 150, 20)));
    c.fill(circle({8, 7}, 2.5f), rgb(255, 255, 255));
    return c;
}

}  // namespace

// Robot 1 is drawn pointing right and robot 2 pointing left. For the fingers, the plain name is
// the upper one and the name ending in 2 is the lower one.
void drawStation(Pack& pack) {
    const Fonts& fonts = pack.fonts();
    pack.picture("robot1_body.png", robotBody(true));
    pack.picture("robot2_body.png", robotBody(false));
    pack.picture("robot1_arm.png", robotArm(true));
    pack.picture("robot2_arm.png", robotArm(false));
    pack.picture("robot1_finger.png", robotFinger(true, true));
    pack.picture("robot1_finger2.png", robotFinger(true, false));
    pack.picture("robot2_finger.png", robotFinger(false, true));
    pack.picture("robot2_finger2.png", robotFinger(false, false));
    pack.picture("road.png", road());
    pack.picture("dropship_single.png", stageLeft(fonts));
    pack.picture("dropship2_single.png", stageRight(fonts));
    pack.picture("dropship1.png", unlimitedLeft(fonts));
    pack.picture("dropship_start.png", unlimitedStart(fonts));
    pack.picture("dropship_round.png", scoreBoard(fonts, false));
    pack.picture("dropship_over.png", scoreBoard(fonts, true));
    pack.picture("garagelist.png", garagePanel(fonts));
    // This local hides the shade() colour helper for the rest of the function, so code that needs
    // the helper must come before it.
    Canvas shade(480, 320);
    shade.clear(Rgba{0, 0, 0.03f, 0.6f});
    pack.picture("garagelist_back.png", shade);
    pack.picture("ranking_2.png", rankFrame());
    pack.picture("ranking_1.png", rankStart(fonts));
    pack.picture("ranking_3.png", rankBar());
    pack.picture("mepoint.png", rankMarker());
}

}  // namespace assetgen
