/*
 * Keeps a block of star tiles around the screen centre while the layer scrolls, and fades between
 * back pictures. Scroll steps change the layer's position and the four edge distances together;
 * the recycling pass reads those distances to decide whether a row or column must change sides.
 * The tile map and the layer's children hold the same tiles, so they are added and removed in
 * pairs. A picture change runs separately, as a scheduled step that ends by swapping the pictures.
 */
#include "screens/BackAsteroid.h"

#include <cstdlib>

#include "app/TestProgramFunc.h"

namespace {

constexpr int kBackPictureCount = 10;
constexpr eng::Vec2 kBackPicturePosition{240, 159};
// A full fade: 252 down to 0 in steps of 4, 63 frames.
constexpr uint8_t kFadeStartOpacity = 252;
constexpr uint8_t kFadeStep = 4;

}  // namespace

BackAsteroid::BackAsteroid() : geometry(TestProgramFunc::sharedInstance()) {
    createBackAsteroid();
}

eng::Ptr<eng::Sprite> BackAsteroid::backPictureSprite(int number) {
    return eng::Sprite::create("backImg" + std::to_string(number) + ".png");
}

void BackAsteroid::createBackAsteroid() {
    centreCell = {0, 0};
    backPictureNumber = static_cast<int>(lrand48() % kBackPictureCount) + 1;
    eng::Ptr<eng::Sprite> picture = backPictureSprite(backPictureNumber);
    picture->setPosition(kBackPicturePosition);
    addChild(picture.get(), kBackPictureZ, kBackPictureTag);
    backPicture = picture.get();
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) addBackground(centreCell + eng::Vec2(x, y));
    // Half a tile plus one whole tile from the centre to each edge of the block.
    distanceToTop = distanceToBottom = kTileHeight / 2 + kTileHeight;
    distanceToRight = distanceToLeft = kTileWidth / 2 + kTileWidth;
}

void BackAsteroid::addBackground(eng::Vec2 cell) {
    std::string key = geometry->cellKeyFromPoint(cell);
    if (tiles.contains(key)) return;
    eng::Ptr<AsteroidParallaxNode> tile = AsteroidParallaxNode::create();
    tile->createAsteroid();
    tile->setAnchorPoint({0, 0});
    tiles[key] = tile;
    tile->setPosition(cell.x * kTileWidth, cell.y * kTileHeight);
    addChild(tile.get(), kTileZ);
}

void BackAsteroid::delBackground(eng::Vec2 cell) {
    auto it = tiles.find(geometry->cellKeyFromPoint(cell));
    if (it == tiles.end()) return;
    // The child is removed while the map entry still supplies its pointer; only then may the entry
    // go.
    removeChild(it->second.get(), true);
    tiles.erase(it);
}

void BackAsteroid::moveBackAsteroid(float dx, float dy) {
    setPosition(position() + eng::Vec2(dx, dy));
    // A shift up brings the block's lower edge nearer to the screen centre and takes the upper one
    // farther away, so each pair of distances keeps its sum.
    distanceToBottom -= dy;
    distanceToTop += dy;
    distanceToRight += dx;
    distanceToLeft -= dx;
    // The picture is a child and would scroll along with the layer; the opposite shift cancels
    // that.
    backPicture->setPosition(backPicture->position() - eng::Vec2(dx, dy));
}

void BackAsteroid::recycleBackground() {
    // The distance starts at 480 and drops below 320 once the layer has risen more than 160, half
    // a tile, which puts the screen centre in the tile below. After 161 units, 319 becomes 639 and
    // the top's 641 becomes 321, so the next test does not undo the shift.
    if (distanceToBottom < kTileHeight) {
        centreCell.y -= 1;
        for (int k = -1; k <= 1; ++k) {
            // centreCell has already moved, so the old top row, once at +1, is now at +2.
            delBackground(centreCell + eng::Vec2(k, 2));
            addBackground(centreCell + eng::Vec2(k, -1));
        }
        distanceToBottom += kTileHeight;
        distanceToTop -= kTileHeight;
    }
    if (distanceToTop < kTileHeight) {
        centreCell.y += 1;
        for (int k = -1; k <= 1; ++k) {
            delBackground(centreCell + eng::Vec2(k, -2));
            addBackground(centreCell + eng::Vec2(k, 1));
        }
        distanceToBottom -= kTileHeight;
        distanceToTop += kTileHeight;
    }
    // The same scheme sideways: leftward scroll of more than 240 takes 720 below 480. Each test
    // shifts the block by one tile at most, so the pass must run before the view has travelled
    // farther than that.
    if (distanceToRight < kTileWidth) {
        centreCell.x += 1;
        for (int k = -1; k <= 1; ++k) {
            addBackground(centreCell + eng::Vec2(1, k));
            delBackground(centreCell + eng::Vec2(-2, k));
        }
        distanceToRight += kTileWidth;
        distanceToLeft -= kTileWidth;
    }
    if (distanceToLeft < kTileWidth) {
        centreCell.x -= 1;
        for (int k = -1; k <= 1; ++k) {
            addBackground(centreCell + eng::Vec2(-1, k));
            delBackground(centreCell + eng::Vec2(2, k));
        }
        distanceToRight -= kTileWidth;
        distanceToLeft += kTileWidth;
    }
}

void BackAsteroid::changeBackImg() {
    int next = 0;
    // The current number is drawn again until it differs, so a change is always visible as another
    // picture.
    do {
        next = static_cast<int>(lrand48() % kBackPictureCount) + 1;
    } while (next == backPictureNumber);
    // A change asked for while one still runs replaces the picture that was coming.
    removeChildByTag(kNextPictureTag, true);
    eng::Ptr<eng::Sprite> picture = backPictureSprite(next);
    picture->setPosition(backPicture->position());
    // The new picture lies below the current one and shows through as that one fades.
    addChild(picture.get(), kNextPictureZ, kNextPictureTag);
    // From here on the number names the coming picture; opacityDown relies on this when it makes
    // the front copy.
    backPictureNumber = next;
    backPicture->setOpacity(kFadeStartOpacity);
    schedule(&BackAsteroid::opacityDown);
}

void BackAsteroid::opacityDown(float) {
    uint8_t opacity = backPicture->opacity();
    // The call that brings the opacity to 0 still returns here; the swap happens one call later.
    if (opacity != 0) {
        backPicture->setOpacity(opacity > kFadeStep ? static_cast<uint8_t>(opacity - kFadeStep)
                                                    : 0);
        return;
    }
    // Swap in a front copy of the picture that has come up, so the screen does not change.
    Node* next = childByTag(kNextPictureTag);
    removeChild(backPicture, true);
    eng::Ptr<eng::Sprite> picture = backPictureSprite(backPictureNumber);
    // The position is read from the lower picture before that picture is removed.
    picture->setPosition(next->position());
    addChild(picture.get(), kBackPictureZ, kBackPictureTag);
    backPicture = picture.get();
    removeChild(next, true);
    unschedule(&BackAsteroid::opacityDown);
}
