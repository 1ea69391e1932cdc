// The collision and item check of the play scene, the running item effects, the credit for rows
// climbed past, and the floating coins and points.

#include <algorithm>
#include <string>

#include "app/DBClass.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/label.h"
#include "field/BackIMGs.h"
#include "field/StreetParent.h"
#include "field/TimeLimit.h"
#include "online/JNIBridge.h"
#include "play/GetCoin.h"
#include "play/GetPoint.h"
#include "play/MainGame.h"
#include "play/PlayUI.h"
#include "ship/Pod.h"
#include "ship/ShuttleParent.h"

namespace {

// Codes of BackIMGs::checkBoomStreet.
constexpr int kLastHitCode = 9;
constexpr int kItemSuper = 101;
constexpr int kItemDrillDown = 102;
constexpr int kItemSmall = 103;
constexpr int kItemReverse = 104;
constexpr int kItemBlind = 105;
constexpr int kItemSlow = 106;
constexpr int kItemDrillReset = 107;
constexpr int kItemStop = 108;
constexpr int kItemLifeUp = 109;
constexpr int kItemCoin = 110;

struct ItemInfo {
    const char* name;  // shown when the item is taken
    int points;        // credited in unlimited mode
};
// By kind, from 101.
constexpr ItemInfo kItems[] = {
    {"Super", 100}, {"Drill Down", 150},   {"Small", 150}, {"Reverse", 1500}, {"Blind", 700},
    {"Slow", 1000}, {"Drill Reset", 1000}, {"Stop", 500},  {"Life +1", 100},  {"Coin +1", 100},
};
constexpr int kFirstItem = kItemSuper;
constexpr int kLastItem = kItemCoin;

const ItemInfo& itemInfo(int kind) {
    return kItems[kind - kFirstItem];
}

constexpr int kEffectTicks = 100;  // checks a timed item effect lasts
constexpr int kGraceTicks = 40;    // checks the post-hit grace lasts
constexpr float kSmallLookScale = 0.7f;
constexpr float kCrushedLookScaleX = 0.3f;
constexpr double kDrillDropDistance = 300;
constexpr double kDrillResetDistance = 350;

// The item name that slides in from the left, pauses and slides back.
constexpr int kItemLabelTag = 900;
constexpr int kItemLabelZ = 900;
constexpr float kItemLabelFontSize = 40;
constexpr float kItemLabelSlide = 440;

// The cover of the Blind item.
constexpr const char* kCoverPicture = "cover.png";
constexpr int kCoverTag = kItemBlind;
constexpr int kCoverZ = 99;
constexpr float kCoverScale = 2.0f;

constexpr const char* kBoomSound = "shuttleBoom.m4a";
constexpr const char* kSuperSound = "super.m4a";
constexpr const char* kItemSound = "item_take.m4a";
constexpr const char* kDrillResetSound = "warning.m4a";
constexpr const char* kLifeUpSound = "lifeUp.m4a";

// The Super sprite made when Super ends sits higher than the first one, level with the HUD.
constexpr int kRenewedSuperEffectZ = 200;

// Frames of one row of equal cells, from the left edge of `file`.
eng::Ptr<eng::Animation> stripAnimation(const char* file, float width, float height, int frames,
                                        float delay) {
    return eng::Animation::fromStrip(file, {0, 0}, {width, height}, frames, delay);
}

void runForever(eng::Sprite* sprite, eng::Animation* animation) {
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation).get()));
}

// The whole picture `file` as one frame; nothing when it cannot be loaded.
void addPictureFrame(eng::Animation& animation, const std::string& file) {
    eng::Ptr<eng::Texture> texture = eng::Director::instance().textureCache().addImage(file);
    if (!texture) return;
    eng::Rect whole(0, 0, float(texture->width()), float(texture->height()));
    animation.addFrame(eng::SpriteFrame::create(texture.get(), whole).get());
}

// An empty sprite at the shuttle's screen point, carrying the effect animations.
eng::Sprite* addEffectSprite(MainGame& game, int z, int tag) {
    eng::Ptr<eng::Sprite> sprite = eng::make<eng::Sprite>();
    sprite->setPosition(MainGame::kShuttleScreenX, MainGame::kShuttleScreenY);
    game.addChild(sprite.get(), z, tag);
    return sprite.get();
}

template <class Effect>
void startEffect(MainGame& game, std::vector<eng::Ptr<Effect>>& list, Effect* effect,
                 void (MainGame::*control)(float)) {
    list.emplace_back(effect);
    game.addChild(effect);
    if (list.size() == 1) game.schedule(control);
}

void addPoints(MainGame& game, int points) {
    auto effect = eng::make<GetPoint>();
    effect->createGetPoint(points);
    startEffect(game, game.pointEffects, effect.get(), &MainGame::getPointControl);
    game.store->roundScore += points;
}

// One coin more, persisted at once, with the coin jumping up from the shuttle.
void gainCoin(MainGame& game) {
    DBClass& store = *game.store;
    store.coins += 1;
    store.userDefaults->setInt("myCoin", store.coins);
    store.userDefaults->flush();
    if (game.hud->coinLabel) game.hud->coinLabel->setString(std::to_string(store.coins));
    auto effect = eng::make<GetCoin>();
    effect->createGetCoin();
    startEffect(game, game.coinEffects, effect.get(), &MainGame::getCoinControl);
}

void forEachStreet(MainGame& game, void (StreetParent::*hook)()) {
    for (StreetParent* street : game.field->streetsByRow()) (street->*hook)();
}

void startShake(MainGame& game) {
    game.shakeStep = 0;
    game.schedule(&MainGame::shakeScreen, MainGame::kShakeInterval);
}

// Lives left after a hit of `code`, with its animation on the hit effect and the look changed
// for the fatal codes; contact codes change nothing.
int applyHit(MainGame& game, int code) {
    Pod& pod = *game.store->pod;
    eng::Sprite* effect = game.hitEffect;
    switch (code) {
        case 1:
        case 6:
        case 9:
            runForever(effect, stripAnimation("effect1.png", 50, 50, 6, 0.2f).get());
            return std::max(pod.lives - 1, 0);
        case 3:
            runForever(effect, stripAnimation("effect2.png", 50, 50, 6, 0.2f).get());
            return std::max(pod.lives - 2, 0);
        case 7:
            runForever(effect, stripAnimation("effect5.png", 32, 32, 3, 0.3f).get());
            return std::max(pod.lives - 2, 0);
        case 4: {
            game.stopMovingBackground();
            auto blink = eng::Animation::create({}, 0.1f);
            addPictureFrame(*blink, "empty.png");
            // An unknown ship has no black picture, as it has no look of its own.
            if (pod.shipId >= 0 && size_t(pod.shipId) < game.shipKeys.size())
                addPictureFrame(*blink, game.shipKeys[size_t(pod.shipId)] + "_black.png");
            runForever(effect, blink.get());
            return 0;
        }
        case 5:
            game.stopMovingBackground();
            effect->runAction(
                eng::Animate::create(stripAnimation("effect3.png", 55, 50, 4, 0.2f).get()).get());
            game.shuttleSprite->setScaleX(kCrushedLookScaleX);
            return 0;
        default:  // 2 and 8: contact without damage
            return pod.lives;
    }
}

// An unprotected hit; false when it left no life and the death has begun.
bool takeHit(MainGame& game, int code) {
    DBClass& store = *game.store;
    Pod& pod = *store.pod;
    const bool contactOnly = code == 2 || code == 8;
    pod.lives = applyHit(game, code);
    if (!contactOnly) {
        store.audio->playEffect(kBoomSound);
        if (!store.vibrateOff) JNIBridge::getInstance()->callJava_simple("myVibrate");
        startShake(game);
    }
    store.updateLifeCntLabel();
    if (pod.lives < 1) {
        // A dying shuttle neither flies on nor takes swipes, so it can never reach the station.
        game.startDeath();
        return false;
    }
    pod.effectFlags |= kPodGrace;
    pod.graceTicks = 0;
    return true;
}

void takeItem(MainGame& game, int kind) {
    DBClass& store = *game.store;
    Pod& pod = *store.pod;
    TimeLimit& drill = *game.field->timeLimit;
    game.viewItemType(kind);
    switch (kind) {
        case kItemSuper:
            // A retaken Super restarts its animation rather than running a second one over it.
            game.superEffect->stopAllActions();
            runForever(game.superEffect, stripAnimation("effect4.png", 38, 35, 3, 0.1f).get());
            store.audio->playEffect(kSuperSound);
            pod.effectFlags |= kPodSuper;
            pod.effectTimers[kPodTimerSuper] = 0;
            game.hud->gainItem(kind);
            break;
        case kItemDrillDown:
            store.audio->playEffect(kItemSound);
            drill.drillLine -= int(kDrillDropDistance);
            drill.setPosition(drill.position().x, drill.position().y - float(kDrillDropDistance));
            break;
        case kItemSmall:
            if (!(pod.effectFlags & kPodSmall)) game.shuttleSprite->setScale(kSmallLookScale);
            store.audio->playEffect(kItemSound);
            pod.effectFlags |= kPodSmall;
            pod.effectTimers[kPodTimerSmall] = 0;
            pod.hitWidth = pod.hitHeight = Pod::kSmallHitSize;
            game.hud->gainItem(kind);
            break;
        case kItemReverse:
            store.audio->playEffect(kItemSound);
            game.reverseRequested = true;
            // The end of an earlier Reverse may still wait for the next move: this one outlasts it.
            game.unreverseRequested = false;
            pod.effectTimers[kPodTimerReverse] = 0;
            pod.effectFlags |= kPodReverse;
            game.hud->gainItem(kind);
            break;
        case kItemBlind:
            store.audio->playEffect(kItemSound);
            if (!game.childByTag(kCoverTag)) {
                eng::Ptr<eng::Sprite> cover = eng::Sprite::create(kCoverPicture);
                cover->setPosition(240, 160);
                cover->setScale(kCoverScale);
                game.addChild(cover.get(), kCoverZ, kCoverTag);
            }
            pod.effectFlags |= kPodBlind;
            pod.effectTimers[kPodTimerBlind] = 0;
            game.hud->gainItem(kind);
            break;
        case kItemSlow:
            store.audio->playEffect(kItemSound);
            pod.effectFlags |= kPodSlow;
            pod.speed = 0.5 * Pod::getShuttleSp(pod.shipId);
            pod.effectTimers[kPodTimerSlow] = 0;
            game.hud->gainItem(kind);
            break;
        case kItemDrillReset:
            store.audio->playEffect(kDrillResetSound);
            drill.drillLine = int(pod.position.y - kDrillResetDistance);
            drill.setPosition(drill.position().x,
                              float(pod.position.y - game.startCreateHeight - kDrillResetDistance));
            break;
        case kItemStop:
            store.audio->playEffect(kItemSound);
            pod.effectFlags |= kPodStop;
            pod.effectTimers[kPodTimerStop] = 0;
            game.hud->gainItem(kind);
            forEachStreet(game, &StreetParent::holdObstacles);
            break;
        case kItemLifeUp:
            store.audio->playEffect(kLifeUpSound);
            pod.lives += 1;
            store.updateLifeCntLabel();
            break;
        case kItemCoin:
            gainCoin(game);
            break;
    }
    if (store.playMode == 2) {
        addPoints(game, itemInfo(kind).points);
        store.updateStreetScoreLabel();
    }
}

// The cover closes in over the first ten checks of Blind and opens again over the last ten.
void scaleCover(MainGame& game, int ticks) {
    eng::Node* cover = game.childByTag(kCoverTag);
    if (!cover) return;
    if (ticks <= 9)
        cover->setScale(float(2.0 - 0.1 * (ticks + 1)));
    else if (ticks >= 90)
        cover->setScale(float(1.0 + 0.1 * (ticks - 89)));
}

// One check of a timer that runs while below 100; once there, `end` runs if `bit` is still set.
template <class End>
void countTimer(MainGame& game, int slot, int kind, int bit, End end) {
    Pod& pod = *game.store->pod;
    int& ticks = pod.effectTimers[size_t(slot)];
    if (ticks < kEffectTicks) {
        ticks += 1;
        game.hud->updateItem(kind, ticks);
    } else if (pod.effectFlags & bit) {
        end();
        game.hud->removeItem(kind);
        pod.effectFlags &= ~bit;
    }
}

void advanceEffects(MainGame& game) {
    Pod& pod = *game.store->pod;
    if (pod.effectFlags & kPodSuper) {
        int& ticks = pod.effectTimers[kPodTimerSuper];
        ticks += 1;
        if (ticks > kEffectTicks) {
            game.removeChildByTag(MainGame::kSuperEffectTag);
            game.superEffect =
                addEffectSprite(game, kRenewedSuperEffectZ, MainGame::kSuperEffectTag);
            ticks = 0;
            pod.effectFlags &= ~kPodSuper;
            game.hud->removeItem(kItemSuper);
        }
        game.hud->updateItem(kItemSuper, ticks);
    }
    if (pod.effectFlags & kPodGrace) {
        pod.graceTicks += 1;
        if (pod.graceTicks > kGraceTicks) {
            game.removeChildByTag(MainGame::kHitEffectTag);
            game.hitEffect = addEffectSprite(game, MainGame::kEffectZ, MainGame::kHitEffectTag);
            pod.effectFlags &= ~kPodGrace;
        }
    }
    int& blind = pod.effectTimers[kPodTimerBlind];
    if (blind < kEffectTicks) {
        scaleCover(game, blind);
        blind += 1;
        game.hud->updateItem(kItemBlind, blind);
    } else if (pod.effectFlags & kPodBlind) {
        game.removeChildByTag(kCoverTag);
        game.hud->removeItem(kItemBlind);
        pod.effectFlags &= ~kPodBlind;
    }
    countTimer(game, kPodTimerReverse, kItemReverse, kPodReverse,
               [&] { game.unreverseRequested = true; });
    countTimer(game, kPodTimerSmall, kItemSmall, kPodSmall, [&] {
        pod.hitWidth = pod.hitHeight = Pod::kCell;
        game.shuttleSprite->setScale(1);
    });
    countTimer(game, kPodTimerSlow, kItemSlow, kPodSlow,
               [&] { pod.speed = Pod::getShuttleSp(pod.shipId); });
    countTimer(game, kPodTimerStop, kItemStop, kPodStop,
               [&] { forEachStreet(game, &StreetParent::releaseObstacles); });
}

// Moves each effect by one frame and drops those whose life is over; the control callback stops
// when none is left.
template <class Effect, class Move>
void controlEffects(MainGame& game, std::vector<eng::Ptr<Effect>>& list,
                    void (MainGame::*control)(float), Move move) {
    for (auto it = list.begin(); it != list.end();) {
        Effect& effect = **it;
        effect.life -= 1;
        move(effect);
        if (effect.life < 1) {
            effect.removeFromParent(true);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    if (list.empty()) game.unschedule(control);
}

}  // namespace

void MainGame::checkBoom(float) {
    Pod& pod = *store->pod;
    const int code = field->checkBoomStreet();
    const bool protectedNow = pod.effectFlags & (kPodSuper | kPodGrace);
    if (code >= 1 && code <= kLastHitCode && !protectedNow && !takeHit(*this, code)) return;
    if (code >= kFirstItem && code <= kLastItem) takeItem(*this, code);
    advanceEffects(*this);
}

void MainGame::viewItemType(int kind) {
    if (itemLabelShown)
        removeChildByTag(kItemLabelTag);
    else
        itemLabelShown = true;
    eng::Ptr<eng::Label> label = eng::Label::create(itemInfo(kind).name, "", kItemLabelFontSize);
    label->setColor(eng::kWhite);
    label->setPosition(-200, 160);
    addChild(label.get(), kItemLabelZ, kItemLabelTag);
    label->runAction(eng::Sequence::create({
        eng::MoveBy::create(0.5f, {kItemLabelSlide, 0}),
        eng::Delay::create(1.0f),
        eng::MoveBy::create(1.0f, {-kItemLabelSlide, 0}),
        eng::CallBack::create([this] { delViewItemLabel(); }),
    }));
}

void MainGame::delViewItemLabel() {
    removeChildByTag(kItemLabelTag);
    itemLabelShown = false;
}

void MainGame::getCoinControl(float) {
    controlEffects(*this, coinEffects, &MainGame::getCoinControl, [](GetCoin& coin) {
        coin.setPosition(coin.position().x, coin.position().y + coin.riseSpeed);
        coin.riseSpeed -= GetCoin::kRiseSlowdown;
    });
}

void MainGame::getPointControl(float) {
    controlEffects(*this, pointEffects, &MainGame::getPointControl, [](GetPoint& point) {
        point.setPosition(point.position().x, point.position().y - 1);
    });
}

void MainGame::creditPassedStreet() {
    StreetParent* row = field->streetAtRow(store->pod->position.y - kCell);
    if (!row || !row->unpassed || row->pointValue <= 0) return;
    const bool unlimited = store->playMode == 2;
    if (row->reverseLine) {
        gainCoin(*this);
        if (unlimited) addPoints(*this, 2 * row->pointValue);
    } else if (unlimited) {
        addPoints(*this, row->pointValue);
    }
    store->updateStreetScoreLabel();
    row->unpassed = false;
}
