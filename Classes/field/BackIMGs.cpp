/*
 * Builds and keeps the rows of streets around the shuttle during a round. The constructor reads
 * the start record and the round's mix, then createStreets adds rows upward as the shuttle climbs,
 * until the round's length is used up and a station follows. Rows sit in a map under a text key
 * made from their height, and their marks use the same key in maps of their own. finishMove closes
 * a move: it settles positions, drops old rows, can add new ones and returns the shuttle's row.
 * Rows are chosen with lrand48, so the order of draws shapes the field.
 */
#include "field/BackIMGs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/DBClass.h"
#include "app/TestProgramFunc.h"
#include "engine/log.h"
#include "field/CrashBrickStreet.h"
#include "field/DoorStreet.h"
#include "field/LineBoomStreet.h"
#include "field/OriginalStreet.h"
#include "field/RestingStreet.h"
#include "field/SpaceStationStreet.h"
#include "field/SpeedStreet.h"
#include "field/TeleportStreet.h"
#include "field/TrapStreet.h"
#include "field/WanderStreet.h"
#include "screens/BackAsteroid.h"
#include "ship/Pod.h"

namespace {

// Streets are created while the create height is at least this far below the shuttle, so the
// field reaches 224 above the shuttle's cell.
constexpr float kCreateBelowShuttle = 160;
// Passed streets this far below the shuttle are removed (by removeStreet mode).
constexpr float kRemoveBelowAfterMove = 320;
constexpr float kRemoveBelowOnRest = 160;
// The marks of a row sit on its centre line, across the screen.
constexpr float kMarkX = 240;
constexpr int kMarkAboveCreateHeight = 400;

// The street kind each balance entry builds; entry 0 is the original street's share.
constexpr int kEntryKind[BalanceValue::kKinds] = {
    kStreetOriginal, kStreetDoor, kStreetCrashBrick, kStreetSpeedBuilt,
    kStreetLineBoom, kStreetTrap, kStreetTeleport,   kStreetWander,
};
// These are positions in kEntryKind and in the percent column, not kStreet numbers; the two
// numberings must not be mixed.
constexpr int kEntryDoor = 1;
constexpr int kEntryCrashBrick = 2;
constexpr int kEntryTrap = 5;

// The sounds that the streets of a balance entry play.
struct EntrySounds {
    int entry;
    std::vector<const char*> sounds;
};
const EntrySounds kEntrySounds[] = {
    {3, {"speedCar.m4a"}},
    {4, {"boomFire.m4a", "boomElect.m4a"}},
    {5, {"trapStart.m4a", "trapClose.m4a"}},
    {6, {"teleportMove.m4a"}},
    {7, {"wanderMove.m4a"}},
};

// A new street object of `kind`, before its createStreet; null for a number that is no street
// kind. A new kind plugs in here.
eng::Ptr<StreetParent> newStreetOfKind(int kind) {
    switch (kind) {
        case kStreetOriginal:
            return eng::make<OriginalStreet>();
        case kStreetResting:
            return eng::make<RestingStreet>();
        case kStreetDoor:
            return eng::make<DoorStreet>();
        case kStreetLineBoom:
            return eng::make<LineBoomStreet>();
        case kStreetCrashBrick:
            return eng::make<CrashBrickStreet>();
        case kStreetSpeedBuilt:
            return eng::make<SpeedStreet>();
        case kStreetTeleport:
            return eng::make<TeleportStreet>();
        case kStreetTrap:
            return eng::make<TrapStreet>();
        case kStreetWander:
            return eng::make<WanderStreet>();
        case kStreetSpaceStation:
            return eng::make<SpaceStationStreet>();
        default:
            return nullptr;
    }
}

bool drawnInUpperLayer(int kind) {
    return kind == kStreetLineBoom || kind == kStreetTrap || kind == kStreetCrashBrick ||
           kind == kStreetSpaceStation;
}

// The mix table yields only kStreetSpeedBuilt, but both speed kinds get a meteor line and lose it
// on removal.
bool isSpeedStreet(int kind) {
    return kind == kStreetSpeed || kind == kStreetSpeedBuilt;
}

bool topsUpHazards(int kind) {
    return kind == kStreetOriginal || kind == kStreetDoor || kind == kStreetTeleport ||
           kind == kStreetWander;
}

// After a trap street, crash bricks may come again once a street of one of these kinds is made.
bool reopensCrashBricks(int kind) {
    return kind == kStreetOriginal || kind == kStreetDoor || kind == kStreetLineBoom;
}

}  // namespace

BackIMGs::BackIMGs()
    : store(DBClass::sharedInstance()), geometry(TestProgramFunc::sharedInstance()) {
    doorAllowed = true;
    brickAllowed = true;
    restInterval = store->startPoint->restInterval;
    createHeight = store->startPoint->createHeight;
    initialCreateHeight = createHeight;
    eng::log::linef("loaded createHeight : %d", createHeight);
    restCountdown = restInterval;
    createBackground();
    // The percents are copied, so soundUnload later tests the same values as soundPreload even if
    // the store's round has changed by then. They must be in place before the two calls below,
    // which read them.
    balanceList = store->balanceRowForRound()->streetPercents;
    soundPreload();
    createStreets();
    timeLimit->startUpper();
}

BackIMGs::~BackIMGs() {
    soundUnload();
}

void BackIMGs::createBackground() {
    auto addLayer = [](eng::Node* parent, int z) {
        eng::Ptr<eng::Node> layer = eng::Node::create();
        parent->addChild(layer.get(), z);
        return layer.get();
    };
    streetLayer = addLayer(this, kStreetLayerZ);
    upperLayer = addLayer(this, kUpperLayerZ);
    reverseLineLayer = addLayer(this, kReverseLineLayerZ);
    meteorLineLayer = addLayer(upperLayer, kMeteorLineLayerZ);

    // The shared background keeps its callbacks and scroll offset from scene to scene.
    BackAsteroid* background = store->background.get();
    background->removeFromParent(false);
    addChild(background, kBackgroundZ);

    eng::Ptr<TimeLimit> drill = eng::make<TimeLimit>();
    drill->createTimeLimit();
    upperLayer->addChild(drill.get(), kDrillZ);
    timeLimit = drill.get();
}

// With x fixed at 0 a row has one key whatever the shuttle's column: height 384 gives
// "{{0.000000},{384.000000}}". The match is on exact text, so a height off by one unit finds
// nothing.
std::string BackIMGs::rowKey(float y) const {
    return geometry->cellKeyFromPoint({0, y});
}

StreetParent* BackIMGs::streetAtRow(float y) const {
    auto it = streets.find(rowKey(y));
    return it == streets.end() ? nullptr : it->second.get();
}

// Text keys do not sort by height ("1024" comes before "384"), so the rows are put in order from
// the bottom up here. The pointers are borrowed and last only until removeStreet drops their rows.
std::vector<StreetParent*> BackIMGs::streetsByRow() const {
    std::vector<StreetParent*> rows;
    rows.reserve(streets.size());
    for (const auto& [key, street] : streets) rows.push_back(street.get());
    std::sort(rows.begin(), rows.end(),
              [](const StreetParent* a, const StreetParent* b) { return a->streetY < b->streetY; });
    return rows;
}

void BackIMGs::createStreets() {
    // With the shuttle at y 320 the limit is 160: a row is still made at create height 160, and
    // none beyond it. Each branch below raises createHeight, which is what ends the loop.
    while (static_cast<float>(createHeight) <= store->getPodP().y - kCreateBelowShuttle) {
        // createHeight never falls, so this test holds again on later calls; the stop bit that
        // createStationStreet sets is the request to make no more streets.
        if (createHeight >= initialCreateHeight + kRoundLength) {
            createStationStreet();
            return;
        }
        if (restCountdown == 0)
            createRestingStreet();
        else
            createOrdinaryStreet();
    }
}

void BackIMGs::createStationStreet() {
    int y = createHeight + kStationAhead;
    eng::Ptr<StreetParent> station = newStreetOfKind(kStreetSpaceStation);
    station->createStreet(kStreetSpaceStation, y, restInterval + 1);
    streets[rowKey(static_cast<float>(y))] = station;
    upperLayer->addChild(station.get(), kStreetSpaceStation + StreetParent::kZBase);
    store->setInterupt(DBClass::kInterruptStopStreets);
    createHeight += kCell;
    restInterval += 1;
}

void BackIMGs::createRestingStreet() {
    int y = createHeight + kStreetAhead;
    eng::Ptr<StreetParent> rest = newStreetOfKind(kStreetResting);
    rest->createStreet(kStreetResting, y);
    streets[rowKey(static_cast<float>(y))] = rest;
    createHeight += kCell;
    restInterval += 1;
    // Each rest makes the next stretch one street longer: from an interval of 1 come one ordinary
    // street, a rest, two ordinary streets, a rest, then three.
    restCountdown = restInterval;
}

void BackIMGs::createOrdinaryStreet() {
    eng::Ptr<StreetParent> street = createStreetForHeight();
    int kind = street->kind;
    if (!brickAllowed && reopensCrashBricks(kind)) brickAllowed = true;
    // Street and marks share this key, which is how removeStreet finds the marks of a row it
    // drops.
    std::string key = rowKey(static_cast<float>(createHeight + kStreetAhead));
    // Marks are placed relative to the height the round began at: with a start of 640 and a create
    // height of 704, y is 704 + 400 - 640 = 464.
    eng::Vec2 mark(kMarkX,
                   static_cast<float>(createHeight + kMarkAboveCreateHeight - initialCreateHeight));
    if (isSpeedStreet(kind)) {
        eng::Ptr<eng::Sprite> line = eng::Sprite::create("meteor2_line.png");
        line->setPosition(mark);
        meteorLineLayer->addChild(line.get(), kMeteorLineZ);
        meteorLines[key] = line;
    }
    if (street->reverseLine) {
        eng::Ptr<eng::Sprite> line = eng::Sprite::create("reverseline.png");
        line->setPosition(mark);
        reverseLineLayer->addChild(line.get(), kReverseLineZ);
        reverseLines[key] = line;
    }
    eng::Node* layer = drawnInUpperLayer(kind) ? upperLayer : streetLayer;
    layer->addChild(street.get(), kind + StreetParent::kZBase);
    streets[key] = street;
    createHeight += kCell;
    restCountdown -= 1;
}

eng::Ptr<StreetParent> BackIMGs::createStreetForHeight() {
    int y = createHeight + kStreetAhead;
    int entry = BalanceValue::drawKindIndex(balanceList);
    // A second door is refused until an original street has been made, and crash bricks are
    // refused after a trap until createOrdinaryStreet lifts the ban. A refused draw is not
    // repeated but becomes an original street, so original streets turn up more often than their
    // percentage.
    bool rationed =
        (entry == kEntryDoor && !doorAllowed) || (entry == kEntryCrashBrick && !brickAllowed);
    int kind = kEntryKind[entry];
    eng::Ptr<StreetParent> street;
    if (kind != kStreetOriginal && !rationed) street = newStreetOfKind(kind);
    if (street) {
        street->createStreet(kind, y);
        if (entry == kEntryDoor) doorAllowed = false;
        if (entry == kEntryTrap) brickAllowed = false;
    } else {
        street = createOriginalStreet(y);
        // This also runs for a refused door, so two door draws in a row give a door and then an
        // original street, and a third may be a door again.
        doorAllowed = true;
    }
    setReverseLine(*street);
    return street;
}

eng::Ptr<StreetParent> BackIMGs::createOriginalStreet(int y) {
    long a = lrand48();
    int m = static_cast<int>(lrand48() % 10) + 10;
    // Integer division drops the part of a cell, so the row is lined up with a column and not with
    // the shuttle's exact x. At column 0, an odd first draw and a 14 from the second give speed
    // 1.4 and start 416; an even first draw gives -1.4 and -416.
    int column = static_cast<int>(store->getPodP().x) / kCell * kCell;
    // The row starts 416 beyond the shuttle's column on the side it slides towards.
    constexpr int kSpanStart = 416;
    bool slidesRight = a % 2 == 1;
    double speed = (slidesRight ? m : -m) / 10.0;
    int x = slidesRight ? column + kSpanStart : column - kSpanStart;
    eng::Ptr<StreetParent> street = newStreetOfKind(kStreetOriginal);
    street->createStreet(kStreetOriginal, y, x, speed);
    return street;
}

void BackIMGs::setReverseLine(StreetParent& street) const {
    // The draw is made even in rounds that cannot have a reverse line, so the sequence of random
    // numbers does not depend on the round here. In stage mode rounds 20 to 127 get a line for
    // draws 0 to 2, 3 in 100, and from round 128 for draws 0 to 5, 6 in 100; unlimited mode does
    // the same from rounds 9 and 11.
    int c = static_cast<int>(lrand48() % 100);
    int round = store->getRound();
    if (store->playMode == 1)
        street.reverseLine = (c <= 2 && round >= 20) || (c <= 5 && round >= 128);
    else if (store->playMode == 2)
        street.reverseLine = (c <= 2 && round >= 9) || (c <= 5 && round >= 11);
}

void BackIMGs::checkStreet() {
    for (StreetParent* street : streetsByRow())
        if (topsUpHazards(street->kind)) street->checkObstacle();
}

int BackIMGs::checkBoomStreetType(eng::Vec2 p, int dy) {
    StreetParent* street = streetAtRow(p.y + static_cast<float>(dy));
    return street ? street->checkBoom() : 0;
}

int BackIMGs::checkBoomStreet() {
    // Rows are found by exact key, so a shuttle between rows has to be snapped first: y 150
    // becomes 128.
    eng::Vec2 p = geometry->revisionPosition(store->getPodP());
    // Row below first, so a hit there wins over an item in the own row.
    for (int dy : {-kCell, 0, kCell})
        if (int hit = checkBoomStreetType(p, dy); hit > 0) return hit;
    return 0;
}

void BackIMGs::removeStreet(int mode) {
    float reach = 0;
    if (mode == 2)
        reach = kRemoveBelowAfterMove;
    else if (mode == 1)
        reach = kRemoveBelowOnRest;
    else
        return;
    // Only passed streets at or below the limit go: with the shuttle at 960 and mode 2 the limit
    // is 640, so a passed street at 640 is removed and one at 672 stays.
    float limit = store->getPodP().y - reach;
    auto dropMark = [](std::map<std::string, eng::Ptr<eng::Sprite>>& marks,
                       const std::string& key) {
        auto it = marks.find(key);
        if (it == marks.end()) return;
        it->second->removeFromParent(true);
        marks.erase(it);
    };
    for (auto it = streets.begin(); it != streets.end();) {
        StreetParent* street = it->second.get();
        if (street->unpassed || static_cast<float>(street->streetY) > limit) {
            ++it;
            continue;
        }
        if (isSpeedStreet(street->kind)) dropMark(meteorLines, it->first);
        if (street->reverseLine) dropMark(reverseLines, it->first);
        // The street is detached while the map's reference still holds it, and the marks are
        // dropped while the key still exists; erase then ends both and returns the next iterator.
        street->removeFromParent(true);
        it = streets.erase(it);
    }
}

void BackIMGs::settleMove() {
    Pod& pod = *store->pod;
    for (eng::Node* layer : {streetLayer, upperLayer})
        layer->setPosition(std::round(layer->position().x), std::round(layer->position().y));
    // The shuttle rests on the corners of the rows' cells. Far up the field its float position
    // cannot hold every frame's step exactly, and a whole unit off would miss every row's key
    // from then on (the station's too), so the move ends on the nearest corner.
    auto corner = [](float v, float origin) {
        float whole = std::round(v);
        float nearest = origin + std::round((v - origin) / kCell) * kCell;
        return whole == nearest ? whole : nearest;  // the whole unit keeps its sign of zero
    };
    // Columns are counted from 0, but rows are stepped from initialCreateHeight, so y has to be
    // snapped from that origin to match the row keys.
    pod.position = {corner(pod.position.x, 0),
                    corner(pod.position.y, static_cast<float>(initialCreateHeight))};
    store->background->recycleBackground();
}

StreetParent* BackIMGs::finishMove(const MoveEnd& end) {
    Pod& pod = *store->pod;
    // Settling comes first because the removal limit and the row lookups below all read the
    // shuttle's position. checkStreet follows createStreets so that new rows are topped up too.
    settleMove();

    removeStreet(2);
    if (end.createStreets) createStreets();
    checkStreet();
    moveUp = moveLeft = moveRight = moveDown = false;
    if (end.markRowBelowPassed)
        if (StreetParent* below = streetAtRow(pod.position.y - kCell))
            if (below->unpassed && below->pointValue > 0) below->unpassed = false;
    StreetParent* own = streetAtRow(pod.position.y);
    // The shuttle's own row lies above the removal limit, 160 below the shuttle, so the pointer
    // returned is still valid. It is null when no street has the shuttle's row key.
    if (own && own->kind == kStreetResting) removeStreet(1);
    return own;
}

void BackIMGs::soundPreload() {
    for (const auto& [entry, sounds] : kEntrySounds)
        if (std::atoi(balanceList[entry].c_str()) > 0)
            for (const char* sound : sounds) store->audio->preloadEffect(sound);
}

void BackIMGs::soundUnload() {
    // This has to stay the same test as in soundPreload, so that exactly the sounds loaded for
    // this round are unloaded.
    for (const auto& [entry, sounds] : kEntrySounds)
        if (std::atoi(balanceList[entry].c_str()) > 0)
            for (const char* sound : sounds) store->audio->unloadEffect(sound);
}
