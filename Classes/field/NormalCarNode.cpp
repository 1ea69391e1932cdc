/*
 * Builds the picture, frame animation and hit box of a single obstacle and gives it two idle
 * motions, spinning and bobbing. createObstacle must come first, since it sets the type, makes the
 * child sprite and draws the random values that the later calls read. The motions are started on
 * request and act on the node itself, so the picture goes along and bobbing shifts the hit box
 * too. The picture's frames run separately, as a repeating action on the child.
 */
#include "field/NormalCarNode.h"

#include <cstdlib>
#include <string>

#include "engine/actions.h"

namespace {

constexpr float kSpinInterval = 0.1f;
constexpr float kBobInterval = 0.1f;
constexpr int kTicksPerBob = 5;
constexpr float kHalfCell = 16;

// The animated meteor sheets: three frames of 85 x 47 side by side.
constexpr eng::Size kMeteorFrame{85, 47};
constexpr int kMeteorFrames = 3;
constexpr float kMeteorDelay = 0.1f;

// "itembox.png": eleven 32 x 32 cells, the closed box at x 288.
constexpr const char* kItemSheet = "itembox.png";
constexpr float kItemCell = 32;
constexpr float kBoxCellX = 288;
constexpr int kItemSheetCells = 11;
constexpr float kItemBlinkDelay = 1.0f;
constexpr float kMysteryDelay = 0.1f;

// Icon x of items 101 to 110 in "itembox.png".
constexpr float kIconX[] = {32, 192, 128, 256, 64, 96, 160, 224, 0, 320};

// The default branch serves type 6, since buildLook asks only for types 3 to 6.
const char* meteorSheet(int type) {
    switch (type) {
        case 3:
            return "meteor2_2.png";
        case 4:
            return "meteor2_1.png";
        case 5:
            return "meteor4_2.png";
        default:
            return "meteor4_1.png";
    }
}

eng::Ptr<eng::SpriteFrame> itemCell(float x) {
    return eng::SpriteFrame::create(kItemSheet, {x, 0, kItemCell, kItemCell});
}

}  // namespace

void NormalCarNode::createObstacle(int type) {
    obstacleType = type;
    buildLook(type);
    detached = false;
    // Gives -2 to 2; a draw of 2 yields 0, a stone that is scheduled to spin but stands still.
    spinStep = static_cast<int>(lrand48() % 5) - 2;
    // A start between 0 and 4 spreads the first bob over ticks 1 to 5, so that neighbours need not
    // step together.
    bobTicks = static_cast<int>(lrand48() % 5);
}

void NormalCarNode::buildLook(int type) {
    eng::Ptr<eng::Sprite> picture;
    if (type == 1) {
        // 0 picks the meteor and 1 to 8 pick one of the eight stones, each with a chance of 1 in
        // 9.
        int k = static_cast<int>(lrand48() % 9);
        picture =
            eng::Sprite::create(k == 0 ? "meteor1.png" : "stone" + std::to_string(k) + ".png");
    } else if (type == 2) {
        picture = eng::Sprite::create("meteor3.png");
    } else if (type >= 3 && type <= 6) {
        const char* sheet = meteorSheet(type);
        picture = eng::Sprite::create(sheet, {0, 0, kMeteorFrame.width, kMeteorFrame.height});
        animation =
            eng::Animation::fromStrip(sheet, {0, 0}, kMeteorFrame, kMeteorFrames, kMeteorDelay);
    } else if (type >= kItemFirst && type <= kItemLast) {
        // The range test above keeps the index within 0 to 9; type 104, for example, reads entry 3
        // and gets x 256.
        float icon = kIconX[type - kItemFirst];
        picture = eng::Sprite::create(kItemSheet, {icon, 0, kItemCell, kItemCell});
        // The closed box and the icon take turns, one second each, so the player can see what is
        // inside.
        animation = eng::Animation::create({}, kItemBlinkDelay);
        for (float x : {kBoxCellX, icon})
            if (auto frame = itemCell(x)) animation->addFrame(frame.get());
    } else if (type == kMysteryBox) {
        picture = eng::Sprite::create(kItemSheet, {kBoxCellX, 0, kItemCell, kItemCell});
        animation = eng::Animation::fromStrip(kItemSheet, {0, 0}, {kItemCell, kItemCell},
                                              kItemSheetCells, kMysteryDelay);
    } else {
        picture = eng::make<eng::Sprite>();  // no look for an unknown type
    }
    // Each call adds a new child and takes none away, so a node is meant to be built once.
    sprite = picture.get();
    addChild(sprite);
    runAnimation();
}

void NormalCarNode::runAnimation() {
    if (!animation) return;
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation.get()).get()));
}

void NormalCarNode::rotateStone(float) {
    setRotation(rotation() + static_cast<float>(spinStep));
}

void NormalCarNode::startRotateStone() {
    if (obstacleType <= 100) schedule(&NormalCarNode::rotateStone, kSpinInterval);
}

void NormalCarNode::stopRotateStone() {
    // Repeats the type test of startRotateStone, so a stop is issued only where a start could have
    // been.
    if (obstacleType <= 100) unschedule(&NormalCarNode::rotateStone);
}

void NormalCarNode::movingStone(float) {
    bobTicks += 1;
    if (bobTicks < kTicksPerBob) return;
    int d = static_cast<int>(lrand48() % 3) - 1;
    float y = position().y + static_cast<float>(d);
    // A step that would leave the range is skipped, not clamped: with home at 50 and the node at
    // 51, a draw of +1 gives 52 and the node stays. The tick count restarts either way.
    if (y >= homePosition.y - 1 && y <= homePosition.y + 1) setPosition(position().x, y);
    bobTicks = 0;
}

void NormalCarNode::startMovingStone() {
    schedule(&NormalCarNode::movingStone, kBobInterval);
}

void NormalCarNode::stopMovingStone() {
    unschedule(&NormalCarNode::movingStone);
}

// Moves the bobbing range along with the node. After a plain setPosition, movingStone would still
// measure against the old home and could refuse its steps.
void NormalCarNode::stoneSetPosition(eng::Vec2 p) {
    setPosition(p);
    homePosition = p;
}

eng::Rect NormalCarNode::getObstacleRect() const {
    eng::Vec2 p = position();
    // Without a picture the default size is used. Rotation is ignored, so a spinning stone keeps
    // an upright box.
    eng::Size size = sprite ? sprite->textureRect().size : eng::Size();
    return {p.x - kHalfCell, p.y - kHalfCell, size.width, size.height};
}
