/*
 * Runs one row that alternates between a warning and a deadly blast, driven by a single frame
 * counter. createStreet picks a random phase and look, builds the sprites and schedules two
 * timers: myAnimation advances phaseCounter and switches the pictures, while checkScreenOut
 * compares the row's height with the shuttle's and drops or rebuilds the sprites. checkBoom judges
 * a hit from the same counter, not from what is visible. The sprites must exist whenever
 * myAnimation is scheduled, since it uses them without a null test.
 */
#include "field/LineBoomStreet.h"

#include <algorithm>
#include <cstdlib>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "engine/actions.h"
#include "engine/animation.h"
#include "field/StreetDescription.h"

namespace {

constexpr float kRowWidth = 480;
// Every sprite of the row hangs from its left end on the row's centre line.
constexpr eng::Vec2 kAnchor{0, 0.5f};

// boomVariant indexes kVariants directly, so the table's order has to match kFire = 0 and
// kElectric = 1, and the draw in createStreet has to stay within its entries.
struct Variant {
    const char* sheet;
    float frameHeight;
    const char* sound;
};
// The boom strips: four frames of 480 wide, stacked downwards in the sheet.
constexpr Variant kVariants[] = {
    {"street4_2.png", 55, "boomFire.m4a"},
    {"street4_1.png", 40, "boomElect.m4a"},
};
constexpr int kStripFrames = 4;
constexpr float kStripDelay = 0.1f;

}  // namespace

LineBoomStreet::LineBoomStreet()
    : store(DBClass::sharedInstance()), geometry(TestProgramFunc::sharedInstance()) {}

void LineBoomStreet::createStreet(int newKind, int y) {
    kind = newKind;
    streetY = y;
    // Gives 0 to 239, so the first frame reaches 240 at most and cannot jump over the switch to
    // the boom, which happens only when the counter equals kBoomStart.
    phaseCounter = static_cast<int>(lrand48() % kBoomStart);
    int round = store->getRound();
    pointValue = street::rowPoints(kStreetLineBoom, round);
    boomVariant = static_cast<int>(lrand48() % 2);
    createLineBoomSprite();
    startMyAnimation();
    dormant = false;
    startCheckScreenOut();
}

// streetY is on the same height scale as the shuttle; subtracting initialCreateHeight() gives the
// height at which sprites are placed. Hit and distance tests therefore use streetY itself.
float LineBoomStreet::centreLine() const {
    return static_cast<float>(streetY - initialCreateHeight()) + street::kHalfCell;
}

void LineBoomStreet::createLineBoomSprite() {
    float y = centreLine();
    auto placed = [](eng::Ptr<eng::Sprite> sprite, eng::Vec2 at) {
        sprite->setAnchorPoint(kAnchor);
        sprite->setPosition(at);
        return sprite;
    };
    eng::Ptr<eng::Sprite> beam = placed(eng::Sprite::create("beam.png"), {0, y});
    eng::Ptr<eng::Sprite> left = placed(eng::Sprite::create("scanner.png"), {0, y});
    eng::Ptr<eng::Sprite> right = placed(eng::Sprite::create("scanner.png"), {kRowWidth, y});
    right->setColor({0, 0, 0});

    const Variant& variant = kVariants[boomVariant];
    eng::Ptr<eng::Sprite> strip =
        placed(eng::Sprite::create(variant.sheet, {0, 0, kRowWidth, variant.frameHeight}), {0, y});
    eng::Ptr<eng::Animation> frames = eng::Animation::create({}, kStripDelay);
    // Frame i starts frameHeight * i down the sheet, so the fire strip is cut at 0, 55, 110 and
    // 165. A frame that cannot be created is left out.
    for (int i = 0; i < kStripFrames; ++i)
        if (auto frame = eng::SpriteFrame::create(
                variant.sheet,
                {0, variant.frameHeight * static_cast<float>(i), kRowWidth, variant.frameHeight}))
            frames->addFrame(frame.get());
    strip->runAction(eng::RepeatForever::create(eng::Animate::create(frames.get()).get()));
    strip->setVisible(false);

    // The fields are plain pointers, so addObj hands the sprites to the row while the local Ptrs
    // still hold them.
    beamSprite = beam.get();
    scannerLeft = left.get();
    scannerRight = right.get();
    boomImage = strip.get();
    addObj();
}

void LineBoomStreet::addObj() {
    float y = centreLine();
    beamSprite->setPosition(0, y);
    boomImage->setPosition(0, y);
    for (eng::Sprite* sprite : {beamSprite, scannerLeft, scannerRight, boomImage}) addChild(sprite);
}

void LineBoomStreet::myAnimation(float) {
    phaseCounter += 1;
    // Wrapping comes before the phase tests, so frame 300 becomes frame 0 and at once puts the
    // scanners back at the edges with full opacity.
    if (phaseCounter == kCycleFrames) {
        beamSprite->setVisible(true);
        scannerLeft->setVisible(true);
        scannerRight->setVisible(true);
        boomImage->setVisible(false);
        phaseCounter = 0;
    }
    float y = centreLine();
    // The clamp at 0 matters: at phase 128, 255 - 256 = -1 would become 255 as a uint8_t and the
    // scanners would flash back.
    if (phaseCounter < kBoomStart) {
        // The scanners close in by one unit a frame and have faded out after 128 frames.
        auto fade = static_cast<uint8_t>(std::max(255 - 2 * phaseCounter, 0));
        float x = static_cast<float>(phaseCounter);
        scannerLeft->setPosition(x, y);
        scannerRight->setPosition(kRowWidth - x, y);
        scannerLeft->setOpacity(fade);
        scannerRight->setOpacity(fade);
    } else if (phaseCounter == kBoomStart) {
        beamSprite->setVisible(false);
        scannerLeft->setVisible(false);
        scannerRight->setVisible(false);
        boomImage->setVisible(true);
        // Tested once per cycle, on the frame the boom starts; a shuttle that comes near later in
        // the same boom hears nothing.
        float shuttleY = store->getPodP().y;
        if (shuttleY >= static_cast<float>(streetY) - street::kSoundRows &&
            shuttleY <= static_cast<float>(streetY) + street::kSoundRows)
            store->audio->playEffect(kVariants[boomVariant].sound);
    }
}

void LineBoomStreet::startMyAnimation() {
    if (!dormant) schedule(&LineBoomStreet::myAnimation);
}

void LineBoomStreet::stopMyAnimation() {
    unschedule(&LineBoomStreet::myAnimation);
}

int LineBoomStreet::checkBoom() {
    float shuttleY = store->getPodP().y;
    bool onRow = shuttleY > static_cast<float>(streetY) - street::kHitRows &&
                 shuttleY < static_cast<float>(streetY) + street::kHitRows;
    // Strictly above 240: the frame that reveals the strip does not strike yet, frames 241 to 299
    // do.
    return phaseCounter > kBoomStart && onRow ? kind : 0;
}

// Two thresholds keep the row from flipping back and forth: with the shuttle at 1000 it falls
// dormant below 700 and wakes above 800, and in between it stays as it is. This timer keeps
// running while the row is dormant, or nothing would wake it.
void LineBoomStreet::checkScreenOut(float) {
    float shuttleY = store->getPodP().y;
    float row = static_cast<float>(streetY);
    if (!dormant && row < shuttleY - street::kSleepDepth) {
        // The cycle stops before the sprites go, because myAnimation would use the nulled
        // pointers. phaseCounter is kept, so the cycle later resumes from the same frame.
        stopMyAnimation();
        dropSprites();
        dormant = true;
    } else if (dormant && row > shuttleY - street::kWakeDepth) {
        createLineBoomSprite();
        // Cleared first, as startMyAnimation does nothing for a dormant row.
        dormant = false;
        startMyAnimation();
    }
}

void LineBoomStreet::dropSprites() {
    for (eng::Sprite** sprite : {&beamSprite, &boomImage, &scannerLeft, &scannerRight}) {
        removeChild(*sprite, true);
        *sprite = nullptr;
    }
}

void LineBoomStreet::startCheckScreenOut() {
    schedule(&LineBoomStreet::checkScreenOut, street::kScreenOutInterval);
}

void LineBoomStreet::stopCheckScreenOut() {
    unschedule(&LineBoomStreet::checkScreenOut);
}

void LineBoomStreet::describe(StreetDescription& into) const {
    into.keep("phaseCounter", phaseCounter)
        .keep("boomVariant", boomVariant)
        .keep("dormant", dormant);
    if (!boomImage || !scannerLeft) return;
    into.show("booming", boomImage->isVisible())
        .show("scannerOpacity", int(scannerLeft->opacity()))
        .show("scannerX", double(scannerLeft->position().x));
}
