// The 244 country flags of the options screen, 16 x 11 pixels each (shown scaled 2.3 in the list
// and 4 on the flag button), in simplified designs with the country code written across them.
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "art.h"
#include "families.h"

namespace assetgen {

namespace {

// Designs are laid out in these units, which equal pixels because drawFlags leaves the canvas
// transform at identity.
constexpr float W = 16, H = 11;

Rgba colourNamed(const std::string& n) {
    static const std::map<std::string, Rgba> named = {
        {"r", rgb(210, 30, 45)},    {"w", rgb(250, 250, 250)}, {"b", rgb(20, 60, 160)},
        {"lb", rgb(100, 170, 230)}, {"g", rgb(20, 135, 70)},   {"y", rgb(252, 205, 30)},
        {"k", rgb(25, 25, 25)},     {"o", rgb(245, 130, 20)},  {"m", rgb(140, 20, 50)},
        {"n", rgb(10, 35, 100)},    {"p", rgb(120, 60, 160)}};
    const auto it = named.find(n);
    // An unknown name gives bright magenta instead of an error, so a typing mistake in the table
    // shows up in the picture.
    return it == named.end() ? rgb(255, 0, 255) : it->second;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    // An empty string gives no parts at all, and a trailing separator adds no empty part, but two
    // separators in a row do give an empty one. Text without the separator comes back whole as a
    // single part.
    for (std::string part; std::getline(in, part, sep);) out.push_back(part);
    return out;
}

std::vector<Rgba> colours(const std::string& list) {
    std::vector<Rgba> out;
    // Order is kept, because drawDesign assigns roles to colours by their position.
    for (const std::string& n : split(list, ',')) out.push_back(colourNamed(n));
    return out;
}

std::vector<float> weights(const std::string& list, size_t n) {
    std::vector<float> out;
    // std::stof throws on text that is not a number, so a malformed weight stops the run.
    for (const std::string& w : split(list, ',')) out.push_back(std::stof(w));
    // Missing weights count as 1 and surplus ones are dropped: "2,1" for three stripes becomes 2,
    // 1, 1. This guarantees stripes one weight per colour.
    out.resize(n, 1.0f);
    return out;
}

void stripes(Canvas& c, const std::vector<Rgba>& cols, const std::vector<float>& w, bool vertical,
             float x0 = 0, float y0 = 0, float x1 = W, float y1 = H) {
    // Weights are relative, so only their ratios matter. There must be at least one per colour,
    // and their sum must be above zero.
    float total = 0;
    for (float v : w) total += v;
    float at = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        // Start and end of the stripe as fractions of the box. Weights 2, 1, 1 over the full
        // height of 11 put the edges at 0, 5.5, 8.25 and 11.
        const float a = at / total, b = (at + w[i]) / total;
        // Vertical stripes divide the width and horizontal ones the height. The extra 0.01 makes
        // each stripe reach slightly past its end, where the next one is painted over it. Edges
        // that fall between pixels are antialiased.
        if (vertical)
            c.fill(rect(x0 + (x1 - x0) * a, y0, (x1 - x0) * (b - a) + 0.01f, y1 - y0), cols[i]);
        else
            c.fill(rect(x0, y0 + (y1 - y0) * a, x1 - x0, (y1 - y0) * (b - a) + 0.01f), cols[i]);
        at += w[i];
    }
}

void unionCanton(Canvas& c, float x1, float y1) {
    // A small union flag in the box (0, 0)-(x1, y1).
    const Shape box = rect(0, 0, x1, y1);
    c.fill(box, colourNamed("n"));
    // Both white diagonals come before the red ones, and the upright cross comes last. Painting in
    // another order would let a white band cut through a red one.
    c.fill(intersect(capsule({0, 0}, {x1, y1}, 1.1f), box), colourNamed("w"));
    c.fill(intersect(capsule({x1, 0}, {0, y1}, 1.1f), box), colourNamed("w"));
    c.fill(intersect(capsule({0, 0}, {x1, y1}, 0.45f), box), colourNamed("r"));
    c.fill(intersect(capsule({x1, 0}, {0, y1}, 0.45f), box), colourNamed("r"));
    // White is wider than red, so a white border of 0.6 remains on both sides: in a canton 8 wide,
    // white spans 2.7 to 5.3 and red 3.3 to 4.7.
    c.fill(rect(x1 / 2 - 1.3f, 0, 2.6f, y1), colourNamed("w"));
    c.fill(rect(0, y1 / 2 - 1.3f, x1, 2.6f), colourNamed("w"));
    c.fill(rect(x1 / 2 - 0.7f, 0, 1.4f, y1), colourNamed("r"));
    c.fill(rect(0, y1 / 2 - 0.7f, x1, 1.4f), colourNamed("r"));
}

void emblem(Canvas& c, const std::string& kind, Rgba col) {
    // At most one of the tests below matches. An unknown kind draws nothing and raises no error.
    const Vec mid{W / 2, H / 2};
    if (kind == "star") c.fill(starShape(mid, 3.2f, 1.3f, 5), col);
    // This star sits in the upper left part of the flag and is smaller than the centred one.
    if (kind == "cstar") c.fill(starShape({3.5f, 3}, 2.2f, 0.9f, 5), col);
    if (kind == "disc") c.fill(circle(mid, 2.8f), col);
    // Centred at 6.5 instead of 8, which shifts the disc towards the left edge.
    if (kind == "hdisc") c.fill(circle({6.5f, H / 2}, 2.8f), col);
    // The outer circle spans x 4 to 10 and the cutting one 5.5 to 10.5, so the crescent is 1.5
    // thick on the left and open on the right.
    if (kind == "crescent") c.fill(subtract(circle({7, H / 2}, 3), circle({8, H / 2}, 2.5f)), col);
}

// Draws one flag from its design text: "kind:args[+emblem:colour]".
void drawDesign(Canvas& c, const std::string& design) {
    // "h:lb,w,lb+disc:y" splits into "h:lb,w,lb" and "disc:y"; the first then gives the kind "h"
    // and three colours. The design must not be empty, since parts[0] and f[0] are read unchecked.
    const std::vector<std::string> parts = split(design, '+');
    const std::vector<std::string> f = split(parts[0], ':');
    const std::string& kind = f[0];
    // Kinds with fixed colours, such as "br", have no second field and get an empty list. The
    // other branches index this list without checking, so each table entry must supply as many
    // colours as its kind uses.
    const std::vector<Rgba> cols = f.size() > 1 ? colours(f[1]) : std::vector<Rgba>{};
    if (kind == "h" || kind == "v") {
        // Equal weights make all stripes the same size; "v" places them side by side, "h" on top
        // of one another.
        stripes(c, cols, std::vector<float>(cols.size(), 1.0f), kind == "v");
    } else if (kind == "hw" || kind == "vw") {
        // The third field is required here. "hw:y,b,r:2,1,1" gives the first stripe half of the
        // height.
        stripes(c, cols, weights(f[2], cols.size()), kind == "vw");
    } else if (kind == "plain") {
        c.fill(rect(0, 0, W, H), cols[0]);
    } else if (kind == "n") {  // nordic cross: field, cross, optional inner cross
        // The field goes down first and the cross over it. The upright spans x 4 to 7, left of the
        // middle, while the bar spans y 4 to 7 and is centred vertically.
        c.fill(rect(0, 0, W, H), cols[0]);
        c.fill(rect(4, 0, 3, H), cols[1]);
        c.fill(rect(0, 4, W, 3), cols[1]);
        if (cols.size() > 2) {
            // The inner cross is 1.2 wide inside arms of 3, so 0.9 of the outer colour stays
            // visible on either side.
            c.fill(rect(4.9f, 0, 1.2f, H), cols[2]);
            c.fill(rect(0, 4.9f, W, 1.2f), cols[2]);
        }
    } else if (kind == "x") {  // centred cross
        c.fill(rect(0, 0, W, H), cols[0]);
        // Spans 6.5 to 9.5, centred on x = 8, unlike the nordic cross above.
        c.fill(rect(6.5f, 0, 3, H), cols[1]);
        c.fill(rect(0, 4, W, 3), cols[1]);
    } else if (kind == "s") {  // saltire
        c.fill(rect(0, 0, W, H), cols[0]);
        // The ends lie on the corners, so the canvas edge trims the round caps and no clipping is
        // needed as in unionCanton. The band is 2.6 wide, twice the radius given.
        c.fill(capsule({0, 0}, {W, H}, 1.3f), cols[1]);
        c.fill(capsule({W, 0}, {0, H}, 1.3f), cols[1]);
    } else if (kind == "d") {  // disc
        c.fill(rect(0, 0, W, H), cols[0]);
        // The disc is 6.6 across, which leaves 2.2 of the field above and below it.
        c.fill(circle({W / 2, H / 2}, 3.3f), cols[1]);
    } else if (kind == "b") {  // diagonal band from lower hoist to upper fly
        c.fill(rect(0, 0, W, H), cols[0]);
        c.fill(intersect(capsule({0, H}, {W, 0}, 2.2f), rect(0, 0, W, H)), cols[1]);
    } else if (kind == "diag") {  // split along the diagonal
        c.fill(rect(0, 0, W, H), cols[0]);
        // Covers the lower right half; the first colour stays in the upper left.
        c.fill(polygon({{W, 0}, {W, H}, {0, H}}), cols[1]);
    } else if (kind == "t") {  // hoist triangle over horizontal stripes
        // The first colour belongs to the triangle and the rest are stripes from top to bottom:
        // "t:b,w,r" gives white over red with a blue triangle. At least two colours are needed, or
        // there would be no stripes.
        stripes(c, {cols.begin() + 1, cols.end()}, std::vector<float>(cols.size() - 1, 1.0f),
                false);
        // Painted after the stripes so that it covers their left ends; its tip reaches x = 7 at
        // mid height.
        c.fill(polygon({{0, 0}, {7, H / 2}, {0, H}}), cols[0]);
    } else if (kind == "hb") {  // hoist band over horizontal stripes
        // Same colour order as for the triangle: the band's colour first, then the stripes.
        stripes(c, {cols.begin() + 1, cols.end()}, std::vector<float>(cols.size() - 1, 1.0f),
                false);
        c.fill(rect(0, 0, 5, H), cols[0]);
    } else if (kind == "us") {  // stripes of two colours with a canton
        std::vector<Rgba> s;
        // An odd number of stripes makes the first colour both the top and the bottom one.
        for (int i = 0; i < 7; ++i) s.push_back(cols[i % 2]);
        stripes(c, s, std::vector<float>(7, 1.0f), false);
        // The third colour is the canton. Each stripe is 11 / 7, about 1.57, high, so the canton
        // ends within the fourth one.
        c.fill(rect(0, 0, 7, 6), cols[2]);
    } else if (kind == "canton") {  // field of two halves with a canton: canton, top, bottom
        // Giving the same colour twice makes the field plain, as in "canton:w,r,r".
        stripes(c, {cols[1], cols[2]}, {1, 1}, false);
        c.fill(rect(0, 0, 7, 5.5f), cols[0]);
    } else if (kind == "border") {
        // The second colour is the border: it fills everything and the first is laid inside,
        // leaving 1.5 visible all round.
        c.fill(rect(0, 0, W, H), cols[1]);
        c.fill(rect(1.5f, 1.5f, W - 3, H - 3), cols[0]);
    } else if (kind == "uk") {  // union canton on a field, or the union flag itself
        if (cols.empty()) {
            // With no colours given, the union design fills the whole flag. The layers follow the
            // order of unionCanton with larger widths, and the canvas edge does the clipping.
            c.fill(rect(0, 0, W, H), colourNamed("n"));
            c.fill(capsule({0, 0}, {W, H}, 1.4f), colourNamed("w"));
            c.fill(capsule({W, 0}, {0, H}, 1.4f), colourNamed("w"));
            c.fill(capsule({0, 0}, {W, H}, 0.55f), colourNamed("r"));
            c.fill(capsule({W, 0}, {0, H}, 0.55f), colourNamed("r"));
            c.fill(rect(6, 0, 4, H), colourNamed("w"));
            c.fill(rect(0, 3.5f, W, 4), colourNamed("w"));
            c.fill(rect(6.8f, 0, 2.4f, H), colourNamed("r"));
            c.fill(rect(0, 4.3f, W, 2.4f), colourNamed("r"));
        } else {
            // One colour selects a field with the canton in its upper left quarter and a white
            // star at the lower right.
            c.fill(rect(0, 0, W, H), cols[0]);
            unionCanton(c, 8, 5.5f);
            c.fill(starShape({12, 7}, 1.8f, 0.7f, 5), colourNamed("w"));
        }
    } else if (kind == "br") {
        c.fill(rect(0, 0, W, H), colourNamed("g"));
        // The rhombus keeps a margin of 1 to each side of the flag, and the disc painted next lies
        // within it.
        c.fill(polygon({{8, 1}, {15, 5.5f}, {8, 10}, {1, 5.5f}}), colourNamed("y"));
        c.fill(circle({8, 5.5f}, 2.6f), colourNamed("n"));
    } else if (kind == "gr") {
        std::vector<Rgba> s;
        // Even indices are blue, so the nine stripes begin and end with blue.
        for (int i = 0; i < 9; ++i) s.push_back(colourNamed(i % 2 ? "w" : "b"));
        stripes(c, s, std::vector<float>(9, 1.0f), false);
        // Five stripes of 11 / 9 come to about 6.11, so a height of 6.1 ends the canton at a
        // stripe edge.
        c.fill(rect(0, 0, 6, 6.1f), colourNamed("b"));
        c.fill(rect(2.4f, 0, 1.2f, 6.1f), colourNamed("w"));
        c.fill(rect(0, 2.4f, 6, 1.2f), colourNamed("w"));
    } else if (kind == "do" || kind == "pa") {
        // Both kinds share the layout of four quarters, each 8 x 5.5, and differ in three of the
        // colours; the upper right is red in both.
        const bool pa = kind == "pa";
        c.fill(rect(0, 0, 8, 5.5f), colourNamed(pa ? "w" : "b"));
        c.fill(rect(8, 0, 8, 5.5f), colourNamed("r"));
        c.fill(rect(0, 5.5f, 8, 5.5f), colourNamed(pa ? "b" : "r"));
        c.fill(rect(8, 5.5f, 8, 5.5f), colourNamed(pa ? "w" : "b"));
        if (!pa) {
            // The white cross goes over the finished quarters and hides the lines where they meet.
            c.fill(rect(6.8f, 0, 2.4f, H), colourNamed("w"));
            c.fill(rect(0, 4.3f, W, 2.4f), colourNamed("w"));
        }
    } else if (kind == "kr") {
        c.fill(rect(0, 0, W, H), colourNamed("w"));
        c.fill(circle({8, 5.5f}, 3), colourNamed("b"));
        // Recolours the upper half of the blue disc, so it must come after it. Intersecting with
        // the upper half of the flag gives the straight dividing line.
        c.fill(intersect(circle({8, 5.5f}, 3), rect(0, 0, W, 5.5f)), colourNamed("r"));
        // One bar on each side, spanning x 1.5 to 3.5 and 12.5 to 14.5.
        for (float x : {2.5f, 13.5f}) c.fill(rect(x - 1, 2, 2, 7), colourNamed("k"));
    } else if (kind == "np") {
        c.fill(rect(0, 0, W, H), Rgba{0, 0, 0, 0});
        // Blue goes first and the smaller red shape over it, which leaves a blue border. Outside
        // the outline the canvas remains transparent until the code is written.
        c.fill(polygon({{3, 0}, {12, 5.5f}, {6, 5.5f}, {12, 11}, {3, 11}}), colourNamed("b"));
        c.fill(polygon({{4, 1.6f}, {9.5f, 5}, {4.5f, 5}, {4.5f, 6}, {10, 10}, {4, 10}}),
               colourNamed("r"));
    } else if (kind == "zm") {
        c.fill(rect(0, 0, W, H), colourNamed("g"));
        // The last four numbers limit the vertical stripes to the lower right box, each of them 2
        // wide.
        stripes(c, colours("r,k,o"), {1, 1, 1}, true, 10, 4, 16, 11);
    } else if (kind == "tf") {
        c.fill(rect(0, 0, W, H), cols[0]);
        // A small three-striped canton, 7 x 5, over the field colour taken from the design text.
        stripes(c, colours("b,w,r"), {1, 1, 1}, true, 0, 0, 7, 5);
    }
    // The emblem comes after the field so that it lies on top. Its colour defaults to white when
    // none is given.
    if (parts.size() > 1) {
        const std::vector<std::string> e = split(parts[1], ':');
        emblem(c, e[0], colourNamed(e.size() > 1 ? e[1] : "w"));
    }
}

// A 3 x 5 pixel font for the codes: crisp at 16 x 11 and readable when scaled up.
const std::map<char, const char*>& pixelFont() {
    // Each string holds 15 cells, five rows of three from the top, and '1' marks ink. writeCode
    // reads cell y * 3 + x, so all strings must keep this length.
    static const std::map<char, const char*> font = {
        {'A', "010101111101101"}, {'B', "110101110101110"}, {'C', "011100100100011"},
        {'D', "110101101101110"}, {'E', "111100110100111"}, {'F', "111100110100100"},
        {'G', "011100101101011"}, {'H', "101101111101101"}, {'I', "111010010010111"},
        {'J', "001001001101010"}, {'K', "101101110101101"}, {'L', "100100100100111"},
        {'M', "101111111101101"}, {'N', "110101101101101"}, {'O', "010101101101010"},
        {'P', "110101110100100"}, {'Q', "010101101110011"}, {'R', "110101110101101"},
        {'S', "011100010001110"}, {'T', "111010010010010"}, {'U', "101101101101111"},
        {'V', "101101101101010"}, {'W', "101101111111101"}, {'X', "101101010101101"},
        {'Y', "101101010010010"}, {'Z', "111001010100111"}};
    return font;
}

void writeCode(Canvas& c, const std::string& code) {
    std::string text;
    // Longer codes are cut to three letters, so "scotland" is written as SCO. The cast is needed
    // because std::toupper is undefined for negative char values.
    for (char ch : code.substr(0, 3)) text += char(std::toupper(static_cast<unsigned char>(ch)));
    // Each letter takes 3 columns plus a gap, without a gap after the last: two letters are 7 wide
    // and start at x = 4, three are 11 wide and start at x = 2.
    const int width = int(text.size()) * 4 - 1;
    const int x0 = (16 - width) / 2, y0 = 5;  // low on the flag, so its upper part stays visible
    // The ink is collected in a mask first, because the outline below has to know about letters on
    // all sides of a pixel before anything is painted.
    std::vector<bool> ink(16 * 11, false);
    for (size_t i = 0; i < text.size(); ++i) {
        // Throws for a character that is not in the font, so the first three characters of a code
        // must be letters.
        const char* g = pixelFont().at(text[i]);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x)
                if (g[y * 3 + x] == '1')
                    ink[size_t(y0 + y) * 16 + size_t(x0 + int(i) * 4 + x)] = true;
    }
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 16; ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    // The limits on sx keep the look-up from slipping into the next or previous
                    // row of the flat mask.
                    if (sx >= 0 && sy >= 0 && sx < 16 && sy < 11 &&
                        ink[size_t(sy) * 16 + size_t(sx)])
                        near = true;
                }
            // Ink replaces the flag with opaque white. Its neighbours, diagonals included, are
            // only darkened, so the flag's colours still show through the outline and the letters
            // stand out on light fields too.
            if (ink[size_t(y) * 16 + size_t(x)])
                c.setPixel(x, y, Rgba{1, 1, 1, 1});
            else if (near)
                c.blend(x, y, Rgba{0, 0, 0, 1}, 0.55f);
        }
}

// Simplified designs, in the order of the options screen's list.
const char* const kFlags[][2] = {
    {"ad", "v:b,y,r"},
    {"ae", "hb:r,g,w,k"},
    {"af", "v:k,r,g"},
    {"ag", "h:k,lb,w"},
    {"ai", "uk:b"},
    {"al", "d:r,k"},
    {"am", "h:r,b,o"},
    {"an", "x:w,b"},
    {"ao", "h:r,k+star:y"},
    {"ar", "h:lb,w,lb+disc:y"},
    {"as", "b:b,w"},
    {"at", "h:r,w,r"},
    {"au", "uk:b"},
    {"aw", "hw:lb,y,lb,y,lb:10,1,1,1,3"},
    {"ax", "n:b,y,r"},
    {"az", "h:lb,r,g"},
    {"ba", "b:b,y"},
    {"bb", "v:b,y,b"},
    {"bd", "d:g,r"},
    {"be", "v:k,y,r"},
    {"bf", "h:r,g+star:y"},
    {"bg", "h:w,g,r"},
    {"bh", "vw:w,r:1,3"},
    {"bi", "s:r,w"},
    {"bj", "hb:g,y,r"},
    {"bm", "uk:r"},
    {"bn", "b:y,w"},
    {"bo", "h:r,y,g"},
    {"br", "br"},
    {"bs", "t:k,lb,y,lb"},
    {"bt", "diag:y,o"},
    {"bv", "n:r,w,b"},
    {"bw", "hw:lb,w,k,w,lb:9,1,4,1,9"},
    {"by", "hw:r,g:2,1"},
    {"bz", "hw:r,b,r:1,8,1+disc:w"},
    {"ca", "vw:r,w,r:1,2,1+star:r"},
    {"catalonia", "h:y,r,y,r,y,r,y,r,y"},
    {"cc", "plain:g+star:y"},
    {"cd", "b:lb,r"},
    {"cf", "h:b,w,g,y"},
    {"cg", "b:g,y"},
    {"ch", "x:r,w"},
    {"ci", "v:o,w,g"},
    {"ck", "uk:b"},
    {"cl", "canton:b,w,r"},
    {"cm", "v:g,r,y+star:y"},
    {"cn", "plain:r+cstar:y"},
    {"co", "hw:y,b,r:2,1,1"},
    {"cr", "hw:b,w,r,w,b:1,1,2,1,1"},
    {"cs", "h:b,w,r"},
    {"cu", "t:r,b,w,b,w,b"},
    {"cv", "hw:b,w,r,w,b:6,1,1,1,3"},
    {"cx", "diag:g,b"},
    {"cy", "d:w,o"},
    {"cz", "t:b,w,r"},
    {"de", "h:k,r,y"},
    {"dj", "t:w,lb,g"},
    {"dk", "n:r,w"},
    {"dm", "x:g,y+disc:r"},
    {"do", "do"},
    {"dz", "v:g,w+crescent:r"},
    {"ec", "hw:y,b,r:2,1,1"},
    {"ee", "h:b,k,w"},
    {"eg", "h:r,w,k"},
    {"eh", "t:r,k,w,g"},
    {"er", "t:r,g,lb"},
    {"es", "hw:r,y,r:1,2,1"},
    {"et", "h:g,y,r+disc:b"},
    {"fam", "v:p,w,p"},
    {"fi", "n:w,b"},
    {"fj", "uk:lb"},
    {"fk", "uk:b"},
    {"fm", "plain:lb+star:w"},
    {"fo", "n:w,r,b"},
    {"fr", "v:b,w,r"},
    {"ga", "h:g,y,b"},
    {"gb", "uk"},
    {"gd", "s:g,y+disc:r"},
    {"ge", "x:w,r"},
    {"gf", "v:b,w,r"},
    {"gh", "h:r,y,g+star:k"},
    {"gi", "hw:w,r:2,1"},
    {"gl", "h:w,r+hdisc:r"},
    {"gm", "hw:r,w,b,w,g:6,1,4,1,6"},
    {"gn", "v:r,y,g"},
    {"gp", "v:b,w,r"},
    {"gq", "t:b,g,w,r"},
    {"gr", "gr"},
    {"gs", "uk:b"},
    {"gt", "v:lb,w,lb"},
    {"gu", "border:n,r+disc:lb"},
    {"gw", "hb:r,y,g"},
    {"gy", "t:r,g,y"},
    {"hk", "d:r,w"},
    {"hn", "h:b,w,b"},
    {"hr", "h:r,w,b"},
    {"ht", "h:b,r"},
    {"hu", "h:r,w,g"},
    {"id", "h:r,w"},
    {"ie", "v:g,w,o"},
    {"il", "hw:w,b,w,b,w:1,1,4,1,1"},
    {"in", "h:o,w,g+disc:n"},
    {"io", "uk:b"},
    {"iq", "h:r,w,k"},
    {"ir", "h:g,w,r"},
    {"is", "n:b,w,r"},
    {"it", "v:g,w,r"},
    {"jm", "s:g,y"},
    {"jo", "t:r,k,w,g"},
    {"jp", "d:w,r"},
    {"ke", "hw:k,w,r,w,g:4,1,4,1,4"},
    {"kg", "d:r,y"},
    {"kh", "hw:b,r,b:1,2,1"},
    {"ki", "h:r,b"},
    {"km", "t:g,y,w,r,b"},
    {"kn", "b:g,k"},
    {"kp", "hw:b,w,r,w,b:3,1,10,1,3+hdisc:w"},
    {"kr", "kr"},
    {"kw", "t:k,g,w,r"},
    {"ky", "uk:b"},
    {"kz", "plain:lb+disc:y"},
    {"la", "hw:r,b,r:1,2,1+disc:w"},
    {"lb", "hw:r,w,r:1,2,1+star:g"},
    {"lc", "d:lb,y"},
    {"li", "h:b,r"},
    {"lk", "vw:g,o,m:1,1,4"},
    {"lr", "us:r,w,b"},
    {"ls", "h:b,w,g"},
    {"lt", "h:y,g,r"},
    {"lu", "h:r,w,lb"},
    {"lv", "hw:m,w,m:2,1,2"},
    {"ly", "hw:r,k,g:1,2,1"},
    {"ma", "plain:r+star:g"},
    {"mc", "h:r,w"},
    {"md", "v:b,y,r"},
    {"me", "border:r,y"},
    {"mg", "hb:w,r,g"},
    {"mh", "b:b,o"},
    {"mk", "d:r,y"},
    {"ml", "v:g,y,r"},
    {"mm", "h:y,g,r+star:w"},
    {"mn", "v:r,b,r"},
    {"mo", "d:g,w"},
    {"mp", "plain:b+star:w"},
    {"mq", "v:b,w,r"},
    {"mr", "d:g,y"},
    {"ms", "uk:b"},
    {"mt", "v:w,r"},
    {"mu", "h:r,b,y,g"},
    {"mv", "border:g,r"},
    {"mw", "h:k,r,g"},
    {"mx", "v:g,w,r"},
    {"my", "us:r,w,b"},
    {"mz", "t:r,g,k,y"},
    {"na", "b:b,r"},
    {"nc", "v:b,w,r"},
    {"ne", "h:o,w,g+disc:o"},
    {"nf", "v:g,w,g"},
    {"ng", "v:g,w,g"},
    {"ni", "h:b,w,b"},
    {"nl", "h:r,w,b"},
    {"no", "n:r,w,b"},
    {"np", "np"},
    {"nr", "hw:n,y,n:12,1,12"},
    {"nu", "uk:y"},
    {"nz", "uk:b"},
    {"om", "hb:r,w,r,g"},
    {"pa", "pa"},
    {"pe", "v:r,w,r"},
    {"pf", "hw:r,w,r:1,2,1"},
    {"pg", "diag:k,r"},
    {"ph", "t:w,b,r"},
    {"pk", "vw:w,g:1,3+crescent:w"},
    {"pl", "h:w,r"},
    {"pm", "v:b,w,r"},
    {"pn", "uk:b"},
    {"pr", "t:b,r,w,r,w,r"},
    {"ps", "t:r,k,w,g"},
    {"pt", "vw:g,r:2,3+hdisc:y"},
    {"pw", "d:lb,y"},
    {"py", "h:r,w,b"},
    {"qa", "vw:w,m:1,2"},
    {"re", "v:b,w,r"},
    {"ro", "v:b,y,r"},
    {"rs", "h:r,b,w"},
    {"ru", "h:w,b,r"},
    {"rw", "hw:lb,y,g:2,1,1"},
    {"sa", "plain:g+disc:w"},
    {"sb", "b:b,y"},
    {"sc", "h:b,y,r,w,g"},
    {"scotland", "s:b,w"},
    {"sd", "t:g,r,w,k"},
    {"se", "n:b,y"},
    {"sg", "h:r,w"},
    {"sh", "uk:b"},
    {"si", "h:w,b,r"},
    {"sj", "n:r,w,b"},
    {"sk", "h:w,b,r"},
    {"sl", "h:g,w,lb"},
    {"sm", "h:w,lb"},
    {"sn", "v:g,y,r+star:g"},
    {"so", "plain:lb+star:w"},
    {"sr", "hw:g,w,r,w,g:2,1,4,1,2+star:y"},
    {"st", "t:r,g,y,g"},
    {"sv", "h:b,w,b"},
    {"sy", "h:r,w,k"},
    {"sz", "hw:b,y,r,y,b:3,1,6,1,3"},
    {"tc", "uk:b"},
    {"td", "v:b,y,r"},
    {"tf", "tf:b"},
    {"tg", "us:g,y,r"},
    {"th", "hw:r,w,b,w,r:1,1,2,1,1"},
    {"tj", "hw:r,w,g:2,3,2"},
    {"tk", "d:b,y"},
    {"tl", "t:k,r"},
    {"tm", "vw:g,m,g:1,1,6"},
    {"tn", "d:r,w"},
    {"to", "canton:w,r,r"},
    {"tr", "plain:r+crescent:w"},
    {"tt", "b:r,k"},
    {"tv", "uk:lb"},
    {"tw", "canton:b,r,r"},
    {"tz", "b:g,k"},
    {"ua", "h:b,y"},
    {"ug", "h:k,y,r,k,y,r"},
    {"um", "us:r,w,b"},
    {"us", "us:r,w,b"},
    {"uy", "us:w,b,w"},
    {"uz", "hw:lb,w,g:5,2,5"},
    {"va", "v:y,w"},
    {"vc", "vw:b,y,g:1,2,1"},
    {"ve", "h:y,b,r"},
    {"vg", "uk:b"},
    {"vi", "d:w,y"},
    {"vn", "plain:r+star:y"},
    {"vu", "t:k,r,g"},
    {"wales", "h:w,g+disc:r"},
    {"wf", "tf:r"},
    {"ws", "canton:b,r,r"},
    {"ye", "h:r,w,k"},
    {"yt", "d:w,r"},
    {"za", "t:k,r,g,b"},
    {"zm", "zm"},
    {"zw", "t:w,g,y,r,k,r,y,g"},
};

}  // namespace

void drawFlags(Pack& pack) {
    // Each entry is a pair: the code, which also names the file, and its design text. Flags go to
    // the pack in table order.
    for (const auto& [code, design] : kFlags) {
        // A fresh canvas starts fully transparent, so nothing carries over from the previous flag.
        Canvas c(16, 11);
        drawDesign(c, design);
        // Must follow the design, which would otherwise paint over the letters.
        writeCode(c, code);
        pack.picture(std::string(code) + ".png", c);
    }
}

}  // namespace assetgen
