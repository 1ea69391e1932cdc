// Screens and controls: the title picture and carousel buttons, the options panel with its
// switches and buttons, lobby and garage buttons, the HUD gauge and pause pictures, the alert
// paper and the tutorial's hands and arrow.
#include <cmath>
#include <string>

#include "art.h"
#include "families.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// Gives the caption button a canvas of exactly its own size, ready to be handed to the pack.
Canvas captionButton(const Fonts& fonts, int w, int h, const char* caption, Rgba colour,
                     float size) {
    Canvas c(w, h);
    drawCaptionButton(c, fonts, caption, colour, size);
    return c;
}

Canvas title(const Fonts& fonts) {
    Canvas c(360, 120);
    Random rnd("maintitle");
    // The stars and the line go down first, so the lettering painted later covers them where they
    // meet.
    for (int i = 0; i < 30; ++i)
        c.fill(starShape({rnd.range(10, 350), rnd.range(8, 112)}, rnd.range(1.5f, 3.5f), 0.6f, 4),
               Rgba{1, 1, 1, rnd.range(0.4f, 0.9f)});
    c.fill(capsule({30, 96}, {330, 96}, 2), rgb(120, 200, 255, 0.5f));
    TextStyle big = captionStyle(50, rgb(255, 225, 90));
    big.outline = rgb(120, 40, 10);
    big.outlineWidth = 3;
    big.shadow = Rgba{0, 0, 0, 0.6f};
    // The text is centred at x 180, so a width limit of 340 leaves 10 pixels free on either side
    // of the 360-pixel picture.
    const float size = fonts.fitSize("TUMBLEPORT", 50, 340, Weight::Bold);
    big.size = size;
    fonts.drawCentred(c, "TUMBLEPORT", 180, 52, big);
    TextStyle sub = captionStyle(15, rgb(180, 230, 255));
    fonts.drawCentred(c, "CLIMB THE SPACE STREETS", 180, 100, sub);
    return c;
}

// A carousel button: a square tile as large as its tap square (140 x 140 at full scale),
// so a tap inside what is drawn is a tap on this button and the buttons behind show only where
// they take taps themselves; on it a big round button with an icon above its caption.
Canvas roundButton(const Fonts& fonts, const char* caption, Rgba colour, int icon) {
    constexpr float kSide = 140;
    constexpr float k = kSide / 120;  // the button was drawn on a 120-unit grid
    // Converts grid points to pixels; plain lengths and radii must be multiplied by k where they
    // are used. With k = 7/6, the grid centre (60, 60) becomes (70, 70), the middle of the tile.
    auto at = [](float x, float y) { return Vec{x * k, y * k}; };
    Canvas c{int(kSide), int(kSide)};
    c.fill(rect(0, 0, kSide, kSide),
           linear({0, 0}, shade(colour, 0.5f), {0, kSide}, shade(colour, 0.18f)));
    // Subtracting the tile inset by 3 pixels on every side leaves a 3-pixel frame around a 134 x
    // 134 opening.
    c.fill(subtract(rect(0, 0, kSide, kSide), rect(3, 3, kSide - 6, kSide - 6)),
           shade(colour, 1.1f));
    const Vec o = at(60, 60);
    c.glow(circle(o, 54 * k), withAlpha(colour, 0.5f), 5);
    // The dark disc is 3 grid units larger than the one painted over it, which leaves a rim of 3.5
    // pixels.
    c.fill(circle(o, 56 * k), shade(colour, 0.35f));
    // The gradient starts up and to the left of the disc's centre, so the button seems lit from
    // there; the pale ellipse below adds the gloss.
    c.fill(circle(o, 53 * k),
           radial(at(44, 40), 80 * k, shade(colour, 1.45f), shade(colour, 0.6f)));
    c.fill(ellipse(at(60, 34), 38 * k, 20 * k), Rgba{1, 1, 1, 0.18f});
    const Rgba white{1, 1, 1, 1};
    switch (icon) {
        case 0:  // stage: a flag on a planet
            c.fill(circle(at(60, 62), 16 * k), rgb(255, 255, 255, 0.25f));
            c.fill(rect(58 * k, 22 * k, 3 * k, 28 * k), white);
            c.fill(polygon({at(61, 22), at(82, 29), at(61, 36)}), rgb(255, 90, 80));
            break;
        case 1:  // unlimited: an infinity sign
            // Two rings of outer radius 11 with centres 22 apart touch at x = 60, the middle of
            // the button, and read as one lying eight.
            c.fill(subtract(circle(at(49, 42), 11 * k), circle(at(49, 42), 5.5f * k)), white);
            c.fill(subtract(circle(at(71, 42), 11 * k), circle(at(71, 42), 5.5f * k)), white);
            break;
        case 2:  // more apps: a grid of tiles
            // Tiles of 10 x 9 units at steps of 13 and 11 leave gaps of 3 and 2. The columns run
            // from 42 to 78, centred on x = 60.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    c.fill(
                        roundRect((42 + 13.0f * i) * k, (26 + 11.0f * j) * k, 10 * k, 9 * k, 2 * k),
                        white);
            break;
        // Every number other than 0, 1 and 2 ends up here; drawInterface passes 3.
        default: {  // options: a gear
            std::vector<Vec> v;
            for (int i = 0; i < 32; ++i) {
                const float a = 2 * kPi * float(i) / 32;
                // Points go in pairs, two at radius 18 and then two at 13, so the 32 points make 8
                // flat-topped teeth. For i = 0 and 1 the radius is 18, for 2 and 3 it is 13.
                const float r = (i / 2) % 2 ? 13.0f : 18.0f;
                v.push_back(at(60 + r * std::cos(a), 40 + r * std::sin(a)));
            }
            c.fill(subtract(polygon(v), circle(at(60, 40), 6 * k)), white);
        }
    }
    // Long captions are fitted to 96 grid units, 112 pixels of the 140-pixel tile, so they stay
    // clear of the frame.
    const float size = fonts.fitSize(caption, 20 * k, 96 * k, Weight::Bold);
    fonts.drawCentred(c, caption, 60 * k, 84 * k, captionStyle(size));
    return c;
}

// The cross scales with the size but the rim does not: the two discs differ by 1.5 pixels in
// radius whatever the size. At size 30 the inset m is 9, so the strokes run from 9 to 21.
Canvas closeButton(int size, Rgba colour) {
    Canvas c(size, size);
    const float s = float(size), m = s * 0.3f;
    c.fill(circle({s / 2, s / 2}, s / 2 - 0.5f), shade(colour, 0.35f));
    c.fill(circle({s / 2, s / 2}, s / 2 - 2),
           radial({s * 0.4f, s * 0.35f}, s, shade(colour, 1.4f), shade(colour, 0.6f)));
    c.fill(capsule({m, m}, {s - m, s - m}, s * 0.07f), Rgba{1, 1, 1, 1});
    c.fill(capsule({s - m, m}, {m, s - m}, s * 0.07f), Rgba{1, 1, 1, 1});
    return c;
}

// A small arrow button pointing left or right.
Canvas arrowButton(int w, int h, bool right, Rgba colour) {
    Canvas c(w, h);
    const float fw = float(w), fh = float(h);
    // The tip is at the left. Corners keep 2 pixels from the edges to leave room for the outline,
    // which is the same triangle grown by 1.
    std::vector<Vec> v = {{fw - 2, 2}, {2, fh / 2}, {fw - 2, fh - 2}};
    if (right)
        for (Vec& p : v) p.x = fw - p.x;
    const Shape tri = polygon(v);
    c.fill(grow(tri, 1), shade(colour, 0.35f));
    // The shading runs from top to bottom only, so an arrow and its mirrored partner look lit
    // alike.
    c.fill(tri, linear({0, 0}, shade(colour, 1.4f), {0, fh}, shade(colour, 0.65f)));
    return c;
}

Canvas startButton(const Fonts& fonts) {
    // The round number is drawn at (-26, 5) from the centre, in the window on the left.
    Canvas c(120, 50);
    drawPlate(c, 0.5f, 0.5f, 119, 49, 12, rgb(90, 220, 110), rgb(20, 120, 50), rgb(10, 60, 25), 2);
    // The window spans x 12 to 56, so its middle is 34, which is 60 - 26, where the number goes.
    // ROUND is centred on the same x; moving the window means moving both.
    c.fill(roundRect(12, 6, 44, 26, 6), rgb(10, 30, 20, 0.85f));
    fonts.drawCentred(c, "ROUND", 34, 39, captionStyle(8));
    // At most 54 wide around x = 88, START stays between 61 and 115, clear of the window on its
    // left and the plate's edge on its right.
    fonts.drawCentred(c, "START", 88, 25,
                      captionStyle(fonts.fitSize("START", 17, 54, Weight::Bold)));
    return c;
}

// The flag chooses both the colour and the sign: a green disc with a triangle, or a blue one with
// two bars.
Canvas pauseIcon(bool play) {
    Canvas c(36, 36);
    const Rgba colour = play ? rgb(60, 190, 90) : rgb(70, 120, 220);
    c.fill(circle({18, 18}, 17.5f), shade(colour, 0.35f));
    c.fill(circle({18, 18}, 15.5f), radial({14, 12}, 30, shade(colour, 1.4f), shade(colour, 0.6f)));
    if (play)
        c.fill(polygon({{13, 9}, {27, 18}, {13, 27}}), Rgba{1, 1, 1, 1});
    else {
        // The bars cover 11 to 16 and 20 to 25, which is symmetric about the centre at 18 with a
        // gap of 4.
        c.fill(roundRect(11, 10, 5, 16, 1.5f), Rgba{1, 1, 1, 1});
        c.fill(roundRect(20, 10, 5, 16, 1.5f), Rgba{1, 1, 1, 1});
    }
    return c;
}

// Draws around the point o on a canvas that already has its plate. The cone reaches from 7 left of
// o to 2 right of it; the waves or the red cross take the space to the right.
void speaker(Canvas& c, Vec o, bool on) {
    const Rgba white{1, 1, 1, 1};
    c.fill(polygon({{o.x - 7, o.y - 3},
                    {o.x - 3, o.y - 3},
                    {o.x + 2, o.y - 8},
                    {o.x + 2, o.y + 8},
                    {o.x - 3, o.y + 3},
                    {o.x - 7, o.y + 3}}),
           white);
    if (on) {
        // The rings are centred on the cone's mouth at o.x + 2, and the rectangle keeps what lies
        // beyond o.x + 4, so each ring becomes an arc opening to the right.
        for (float r : {5.0f, 9.0f})
            c.fill(intersect(ring({o.x + 2, o.y}, r, 1), rect(o.x + 4, o.y - 12, 12, 24)), white);
    } else {
        c.fill(capsule({o.x + 5, o.y - 5}, {o.x + 13, o.y + 5}, 1.3f), rgb(255, 110, 110));
        c.fill(capsule({o.x + 13, o.y - 5}, {o.x + 5, o.y + 5}, 1.3f), rgb(255, 110, 110));
    }
}

void phone(Canvas& c, Vec o, bool on) {
    const Rgba white{1, 1, 1, 1};
    // The screen is cut out of the body, so the plate's colour shows through it.
    c.fill(subtract(roundRect(o.x - 5, o.y - 9, 10, 18, 2), rect(o.x - 3, o.y - 6, 6, 11)), white);
    if (on)
        for (float s : {-1.0f, 1.0f}) {
            c.fill(capsule({o.x + s * 8, o.y - 6}, {o.x + s * 10, o.y - 2}, 0.9f), white);
            c.fill(capsule({o.x + s * 10, o.y - 2}, {o.x + s * 8, o.y + 2}, 0.9f), white);
            c.fill(capsule({o.x + s * 8, o.y + 2}, {o.x + s * 10, o.y + 6}, 0.9f), white);
        }
    else
        c.fill(capsule({o.x - 9, o.y + 8}, {o.x + 9, o.y - 8}, 1.3f), rgb(255, 110, 110));
}

// The state shows in three ways: the plate's colour, the pictogram and the word. The plate is
// painted first because the others lie on it, and its radius of 14 at a height of 29 makes the
// ends nearly round.
Canvas switchPicture(const Fonts& fonts, bool on, bool vibration) {
    Canvas c(76, 30);
    const Rgba colour = on ? rgb(60, 180, 90) : rgb(120, 120, 135);
    drawPlate(c, 0.5f, 0.5f, 75, 29, 14, shade(colour, 1.3f), shade(colour, 0.65f),
              shade(colour, 0.3f), 1.5f);
    if (vibration)
        phone(c, {19, 15}, on);
    else
        speaker(c, {17, 15}, on);
    fonts.drawCentred(c, on ? "ON" : "OFF", 53, 15, captionStyle(13));
    return c;
}

// The options panel; its controls are children at fixed panel positions (y up), so the
// captions stand to their left.
Canvas optionPanel(const Fonts& fonts) {
    Canvas c(480, 320);
    drawPlate(c, 4, 4, 472, 312, 18, rgb(40, 55, 95, 0.94f), rgb(15, 18, 40, 0.94f),
              rgb(140, 200, 255), 2.5f);
    fonts.drawLeft(c, "OPTIONS", 22, 28, captionStyle(18, rgb(255, 225, 90)));
    const TextStyle cap = captionStyle(14, rgb(190, 225, 255));
    // Takes the right edge of the text and a height counted from the panel's bottom, and turns
    // them into the left edge and downward y that drawLeft is given. The width must be measured
    // with the size and weight of cap, or the edge would not line up. For NICKNAME, 250 becomes
    // 320 - 250 = 70.
    auto rightAligned = [&](const char* text, float right, float yUp) {
        fonts.drawLeft(c, text, right - fonts.textWidth(text, cap.size, cap.weight), 320 - yUp,
                       cap);
    };
    // The pale box runs from y 55 to 85, so its middle is 70, the row of the NICKNAME caption.
    c.fill(roundRect(190, 320 - 265, 212, 30, 6), rgb(250, 250, 255));
    rightAligned("NICKNAME", 180, 250);
    rightAligned("COUNTRY", 180, 210);
    rightAligned("EFFECTS", 185, 174);
    rightAligned("MUSIC", 340, 174);
    rightAligned("VIBRATION", 185, 133);
    // The divider lies at y = 210, below the VIBRATION row at 320 - 133 = 187.
    c.fill(rect(30, 320 - 110, 420, 1.2f), rgb(140, 200, 255, 0.4f));
    return c;
}

Canvas hand(bool left) {
    // The fingertip is the picture's upper inner corner: top right for the left hand.
    Canvas c(60, 80);
    std::vector<Vec> finger = {{44, 3}, {52, 3}, {53, 40}, {41, 40}};
    std::vector<Vec> palm = {{22, 36}, {56, 36}, {57, 62}, {50, 78},
                             {26, 78}, {16, 60}, {10, 44}, {16, 40}};
    if (!left) {
        for (Vec& p : finger) p.x = 60 - p.x;
        // Mirrors the palm across the 60-pixel width: a corner at 22 moves to 38.
        for (Vec& p : palm) p.x = 60 - p.x;
    }
    const Rgba skin = rgb(255, 215, 180);
    // Rectangles are placed by their left edge, so the mirrored one starts at 60 minus the old
    // right edge: a finger from 41 to 53 becomes 7 to 19. The nail and the fold lines below follow
    // the same rule, and a change to one hand must be made to the other number too.
    const Shape s = unite(roundRect(left ? 41 : 7, 1, 12, 44, 6), polygon(palm));
    c.fill(grow(s, 1.2f), rgb(90, 60, 40));
    c.fill(s, linear({0, 0}, shade(skin, 1.1f), {0, 80}, shade(skin, 0.8f)));
    for (float y : {44.0f, 52.0f, 60.0f})
        c.fill(capsule({left ? 24.0f : 36.0f, y}, {left ? 40.0f : 20.0f, y}, 0.8f),
               rgb(200, 150, 120));
    c.fill(roundRect(left ? 43 : 9, 3, 8, 7, 3), rgb(255, 240, 230));
    return c;
}

Canvas gauge() {
    Canvas c(16, 190);
    c.fill(roundRect(1, 0, 14, 190, 7), rgb(20, 24, 40, 0.85f));
    c.fill(roundRect(4, 4, 8, 182, 4), rgb(50, 60, 90));
    // Marks start at 14 and repeat every 18 pixels, the last at 176, since 194 would pass the
    // limit of 186.
    for (float y = 14; y < 186; y += 18) c.fill(rect(2, y, 12, 1), rgb(140, 200, 255, 0.5f));
    c.fill(circle({8, 4}, 4), rgb(90, 210, 255));  // the station at the top
    return c;
}

Canvas bar(Rgba colour) {
    Canvas c(8, 180);
    // The gradient runs across the bar, light on the left and dark on the right, so each row is
    // the same and the bar can be cut to any height without changing its look.
    c.fill(rect(0, 0, 8, 180), linear({0, 0}, shade(colour, 1.4f), {8, 0}, shade(colour, 0.6f)));
    return c;
}

Canvas shipMarker() {
    Canvas c(16, 16);
    // The corner at (8, 11) lies above the two lower ones at y 14, which notches the base and
    // makes an arrowhead pointing up.
    const Shape s = polygon({{8, 1}, {14, 14}, {8, 11}, {2, 14}});
    c.fill(grow(s, 1), rgb(10, 20, 40));
    c.fill(s, rgb(120, 220, 255));
    return c;
}

Canvas drillMarker() {
    Canvas c(16, 12);
    // A pointed top on a straight body, 10 units wide, facing up like the ship's marker.
    const Shape s = polygon({{8, 0.5f}, {13, 6}, {13, 11.5f}, {3, 11.5f}, {3, 6}});
    c.fill(grow(s, 0.8f), rgb(40, 10, 10));
    c.fill(s, rgb(255, 90, 70));
    return c;
}

}  // namespace

// Finishes each picture before handing it to the pack under its file name. Shapes that need
// parameters or several steps come from the functions above; the paper, the pause panels and the
// arrow are drawn in place.
void drawInterface(Pack& pack) {
    const Fonts& fonts = pack.fonts();
    pack.picture("maintitle.png", title(fonts));
    // The last argument selects the case in roundButton's switch, so the numbers here and there
    // must change together.
    pack.picture("button_stage.png", roundButton(fonts, "STAGE", rgb(230, 90, 60), 0));
    pack.picture("button_unlimited.png", roundButton(fonts, "UNLIMITED", rgb(150, 80, 220), 1));
    pack.picture("button_moreapps.png", roundButton(fonts, "MORE APPS", rgb(40, 170, 120), 2));
    pack.picture("button_option.png", roundButton(fonts, "OPTION", rgb(60, 120, 220), 3));

    pack.picture("option.png", optionPanel(fonts));
    pack.picture("button_close.png", closeButton(30, rgb(220, 70, 60)));
    pack.picture("button_ilikeit.png",
                 captionButton(fonts, 150, 40, "I LIKE IT!", rgb(240, 120, 160), 16));
    pack.picture("button_moreapp.png",
                 captionButton(fonts, 150, 40, "MORE APPS", rgb(40, 170, 120), 16));
    // The first flag is the on state, the second chooses the phone instead of the speaker.
    pack.picture("sound_on.png", switchPicture(fonts, true, false));
    pack.picture("sound_off.png", switchPicture(fonts, false, false));
    pack.picture("vibration_on.png", switchPicture(fonts, true, true));
    pack.picture("vibration_off.png", switchPicture(fonts, false, true));
    Canvas paper(480, 320);
    paper.clear(Rgba{1, 1, 1, 1});
    pack.picture("whitePaper.png", paper);

    pack.picture("button_start.png", startButton(fonts));
    pack.picture("button_exit.png", captionButton(fonts, 90, 36, "EXIT", rgb(210, 70, 60), 16));
    pack.picture("button_garage.png",
                 captionButton(fonts, 110, 40, "GARAGE", rgb(60, 120, 220), 16));
    pack.picture("button_garageClose.png", closeButton(36, rgb(220, 70, 60)));
    // In these pairs the plain name points left and the name ending in 2 points right.
    pack.picture("button_selectblue.png", arrowButton(18, 32, false, rgb(80, 160, 255)));
    pack.picture("button_selectblue2.png", arrowButton(18, 32, true, rgb(80, 160, 255)));
    pack.picture("button_selectyellow.png", arrowButton(22, 26, false, rgb(255, 210, 40)));
    pack.picture("button_selectyellow2.png", arrowButton(22, 26, true, rgb(255, 210, 40)));
    pack.picture("button_selectgray.png", arrowButton(22, 26, false, rgb(130, 130, 140)));
    pack.picture("button_selectgray2.png", arrowButton(22, 26, true, rgb(130, 130, 140)));

    // The stop picture carries the two pause bars, the play picture the triangle.
    pack.picture("button_stop.png", pauseIcon(false));
    pack.picture("button_play.png", pauseIcon(true));
    Canvas top(480, 100);
    // Opacity falls from 0.85 at the top to 0.4 at the bottom, so more of what lies behind shows
    // through lower down.
    top.fill(rect(0, 0, 480, 100),
             linear({0, 0}, Rgba{0, 0, 0.05f, 0.85f}, {0, 100}, Rgba{0, 0, 0.05f, 0.4f}));
    fonts.drawCentred(top, "PAUSE", 240, 50, captionStyle(34, rgb(255, 225, 90)));
    pack.picture("stop_backtop.png", top);
    Canvas back(300, 150);
    drawPlate(back, 2, 2, 296, 146, 16, rgb(40, 55, 95, 0.92f), rgb(15, 18, 40, 0.92f),
              rgb(140, 200, 255), 2.5f);
    fonts.drawCentred(back, "MORE APPS", 150, 40, captionStyle(22));
    // Four tiles centred at x 45, 105, 165 and 225, with hues 80 degrees apart from 40 to 280.
    // Each is 40 wide and starts at y 70, so the star at (x, 90) sits in its middle.
    for (int i = 0; i < 4; ++i) {
        const float x = 45 + 60.0f * i;
        drawPlate(back, x - 20, 70, 40, 40, 9, hsv(40.0f + 80 * i, 0.6f, 1),
                  hsv(40.0f + 80 * i, 0.8f, 0.6f), rgb(20, 20, 30), 1.5f);
        back.fill(starShape({x, 90}, 10, 4, 5), Rgba{1, 1, 1, 0.9f});
    }
    fonts.drawCentred(back, "tap to see more games", 150, 128,
                      captionStyle(11, rgb(190, 225, 255)));
    pack.picture("stop_back.png", back);

    pack.picture("progressbar.png", gauge());
    pack.picture("progressbar_1.png", bar(rgb(80, 180, 255)));
    pack.picture("progressbar_2.png", bar(rgb(240, 80, 60)));
    pack.picture("progressbar_me.png", shipMarker());
    pack.picture("progressbar_drill.png", drillMarker());

    pack.picture("hand_left.png", hand(true));
    pack.picture("hand_right.png", hand(false));
    Canvas arrow(24, 32);
    // Points up, symmetric about x = 12, with a shaft 8 wide. The corners stay 1 pixel inside the
    // 24 x 32 canvas, which is what the outline grown by 1 needs.
    const Shape a = polygon({{12, 1}, {23, 14}, {16, 14}, {16, 31}, {8, 31}, {8, 14}, {1, 14}});
    arrow.fill(grow(a, 1), rgb(120, 60, 0));
    arrow.fill(a, linear({0, 0}, rgb(255, 240, 120), {0, 32}, rgb(255, 150, 20)));
    pack.picture("arrow.png", arrow);
}

}  // namespace assetgen
