#pragma once

#include <map>
#include <string>

#include "engine/layer.h"
#include "engine/sprite.h"
#include "screens/AsteroidParallaxNode.h"

class TestProgramFunc;

// The starry background every screen is drawn over: a back picture that stays fixed on the screen
// and, in front of it, an endless plane of screen-sized star tiles that scrolls with the play
// field. Only the 3 x 3 block of tiles around the screen centre exists; a pass at the end of every
// one-cell move makes the row or column the view moves towards and drops the opposite one.
class BackAsteroid : public eng::Layer {
  public:
    static constexpr float kTileWidth = 480;
    static constexpr float kTileHeight = 320;
    static constexpr int kBackPictureTag = 1;
    static constexpr int kNextPictureTag = 2;
    static constexpr int kNextPictureZ = 1;
    static constexpr int kBackPictureZ = 2;
    static constexpr int kTileZ = 3;

    BackAsteroid();
    static eng::Ptr<BackAsteroid> create() { return eng::make<BackAsteroid>(); }

    // Builds the back picture and the nine tiles around cell (0, 0).
    void createBackAsteroid();
    // Makes the tile of `cell` unless one exists.
    void addBackground(eng::Vec2 cell);
    // Drops the tile of `cell`, if there is one.
    void delBackground(eng::Vec2 cell);
    // One scroll step of the play field (positive: right and up); the back picture stays put.
    void moveBackAsteroid(float dx, float dy);
    // Shifts the block of tiles once vertically, then once horizontally, where the view has left
    // the middle tile. Called at the end of a move, never in between.
    void recycleBackground();
    // Cross-fades, over 64 frames, to a back picture other than the current one.
    void changeBackImg();
    // Per-frame step of the cross-fade; unschedules itself once the swap is done.
    void opacityDown(float dt);

    // The tiles by the cell key of their cell; the layer holds them too, as children.
    std::map<std::string, eng::Ptr<AsteroidParallaxNode>> tiles;
    // The cell whose tile holds the screen centre.
    eng::Vec2 centreCell;
    // The picture in front of the next one during a change (tag 1, z 2); owned as a child.
    eng::Sprite* backPicture = nullptr;
    // Its number in "backImg%d.png", 1 to 10.
    int backPictureNumber = 0;
    // From the screen centre to the edges of the 3 x 3 block of tiles, in design units.
    double distanceToTop = 0;
    double distanceToBottom = 0;
    double distanceToRight = 0;
    double distanceToLeft = 0;
    TestProgramFunc* geometry = nullptr;  // the shared instance; makes the cell keys

  private:
    static eng::Ptr<eng::Sprite> backPictureSprite(int number);
};
