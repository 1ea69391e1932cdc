/*
 * Builds the scrolling list of ship cards and handles picking and buying ships. Each card's tag
 * records whether its ship was owned when the list was built, so a tap either flies that ship or
 * opens a question about its price. A confirmed purchase updates the coins and the ownership
 * record, then rebuilds the whole list, which is what turns a priced card into an owned one. Stage
 * mode hangs the list on the left dropship half, unlimited mode in the garage panel, and that
 * parent must exist before the list is built.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "app/DBClass.h"
#include "screens/SpaceStation.h"
#include "ship/Pod.h"
#include "widgets/MenuInScroll.h"
#include "widgets/TestLayerMaskDrag.h"

namespace {

// Indexed by ship id. An entry left out would compile as 0 and make that ship free.
constexpr int kPrices[SpaceStation::kShipCount] = {0, 50, 150, 300, 500, 700, 1000};
constexpr eng::Vec2 kFirstCard{SpaceStation::kCardWidth / 2, SpaceStation::kCardHeight / 2};
constexpr float kStageWindowWidth = 130;
constexpr float kGarageWindowWidth = 400;
constexpr eng::Vec2 kGarageWindowAt{45, 25};
constexpr int kGarageWindowZ = 4;
constexpr int kCardZ = 1;
constexpr eng::Color3 kPressedCardTint{0, 0, 255};
// The two dearest ships are offered with a question of their own.
constexpr int kFirstDearShip = 5;

// One face of a ship card: the card picture with its badge at the foot.
eng::Ptr<eng::Sprite> cardFace(const std::string& shipName, const std::string& badge) {
    eng::Ptr<eng::Sprite> face =
        eng::Sprite::create(SpaceStation::formatted("%sCard.png", shipName.c_str()));
    eng::Ptr<eng::Sprite> mark = eng::Sprite::create(badge);
    mark->setAnchorPoint({0.5f, 0});
    mark->setPosition(SpaceStation::kCardWidth / 2, 0);
    face->addChild(mark.get());
    return face;
}

}  // namespace

int SpaceStation::shipPrice(int id) {
    return id >= 0 && id < kShipCount ? kPrices[id] : 0;
}

// Ship 0 is owned without any record. Any other id indexes shipNames unchecked, so it must lie
// within that list, and only the exact text "1" counts as owned.
bool SpaceStation::ownsShip(int id) const {
    if (id == 0) return true;
    auto owned = store->ownedShips.find(shipNames[size_t(id)]);
    return owned != store->ownedShips.end() && owned->second == "1";
}

void SpaceStation::reCreateScrollView() {
    const bool stage = !unlimited();
    if (stage && coinCount) coinCount->setString(std::to_string(store->coins));
    if (shipScroller) shipScroller->removeFromParent(true);

    // The local pointer holds the new list until the dropship half or the garage panel takes it as
    // a child at the end.
    eng::Ptr<TestLayerMaskDrag> window =
        TestLayerMaskDrag::create(stage ? kStageWindowWidth : kGarageWindowWidth, kCardHeight);
    shipScroller = window.get();
    shipScroller->setInnerSize({kCardWidth * kShipCount, kCardHeight});
    shipScroller->horizontal = true;
    shipScroller->setFirstPosition(kFirstCard);
    for (int i = 0; i < kShipCount; ++i) {
        const bool owned = ownsShip(i);
        const std::string badge = owned ? "activate.png" : formatted("coin%d.png", i);
        // The two faces are separate sprites because the tint is meant for the pressed one alone.
        eng::Ptr<eng::Sprite> normal = cardFace(shipNames[size_t(i)], badge);
        eng::Ptr<eng::Sprite> pressed = cardFace(shipNames[size_t(i)], badge);
        pressed->setColor(kPressedCardTint);
        auto item = eng::MenuItemSprite::create(normal.get(), pressed.get(),
                                                [this](eng::MenuItem* card) { doAction2(card); });
        item->setTag((owned ? kOwnedCardTag : kPricedCardTag) + i);
        eng::Ptr<MenuInScroll> menu = MenuInScroll::create(item.get());
        // Cards sit edge to edge by their centres: card 2 is at x = 65 + 2 * 130 = 325.
        menu->setPosition({kFirstCard.x + kCardWidth * float(i), kFirstCard.y});
        shipScroller->addChild(menu.get(), kCardZ);
    }
    // Opens at the ship being flown, so ship 3 gives an offset of -390. After a purchase the list
    // therefore returns to the flown ship, not to the one just bought.
    shipScroller->setContentOffset(-kCardWidth * float(store->pod->shipId), 0);

    if (stage) {
        eng::Size panel = dropshipLeft->contentSize();
        eng::Size view = shipScroller->contentSize();
        shipScroller->setPosition(panel.width / 2 - view.width / 2,
                                  panel.height / 2 - view.height / 2);
        dropshipLeft->addChild(shipScroller);
    } else {
        shipScroller->setPosition(kGarageWindowAt);
        garagePanel->addChild(shipScroller, kGarageWindowZ);
        coinLabel->setString(std::to_string(store->coins));
    }
}

// Offsets run from 0 for the first card down to -780 for the last. At -260 card 2 is shown: left
// goes to -130, right to -390. Left from card 0 wraps to -780, and right from card 6 wraps to 0.
void SpaceStation::turnShipList(int tag) {
    const float offset = shipScroller->getContentOffset().x;
    const int shown = int(std::floor(offset / -kCardWidth));
    const float slot = std::floor(offset / kCardWidth) * kCardWidth;
    if (tag == kListLeftTag)
        shipScroller->setContentOffset(
            shown - 1 < 0 ? (1 - kShipCount) * kCardWidth : slot + kCardWidth, 0);
    else
        shipScroller->setContentOffset(shown + 1 > kShipCount - 1 ? 0 : slot - kCardWidth, 0);
}

void SpaceStation::doAction2(eng::MenuItem* button) {
    store->audio->playEffect(kClickSound);
    if (isLeaving()) return;
    const int tag = button->tag();
    if (tag == kGarageCloseTag) {
        setState(kGarageOut);
        startChangeState();
        return;
    }
    // Owned cards use tags 10 to 16 and priced ones 20 to 26; the two ranges would collide with
    // more than ten ships.
    if (tag >= kOwnedCardTag && tag < kOwnedCardTag + kShipCount) {
        if (shuttle) shuttle->removeFromParent(true);
        store->pod->createShuttle(tag - kOwnedCardTag);
        addShuttle();
        // Choosing a ship also closes the garage in unlimited mode; in stage mode the list stays
        // in place.
        if (unlimited()) {
            setState(kGarageOut);
            startChangeState();
        }
        return;
    }
    if (tag < kPricedCardTag || tag >= kPricedCardTag + kShipCount) return;
    const int ship = tag - kPricedCardTag;
    const int price = shipPrice(ship);
    const bool dear = ship >= kFirstDearShip;
    // A balance equal to the price is enough: 300 coins buy ship 3.
    if (store->coins < price) {
        int alertTag = !dear                    ? kNoCoinAlertTag
                       : ship == kFirstDearShip ? kNoCoinShip5AlertTag
                                                : kNoCoinShip6AlertTag;
        openAlert("error", formatted("you haven't coin %d", price), alertTag, {{"cancle", 0}});
    } else if (!dear) {
        openAlert("check", formatted(store->texts->getLocalForKey("realBuy"), price),
                  kBuyAlertTag + ship, {{"cancle", 0}, {"Buy", kConfirmButtonTag}});
    } else {
        openAlert("select", "buying",
                  ship == kFirstDearShip ? kBuyShip5AlertTag : kBuyShip6AlertTag,
                  {{"cancle", 0}, {formatted("coin%d", price), kConfirmButtonTag}});
    }
}

// Expects the coins to cover the price already, which doAction2 checks before it opens the
// question. Tag 23 means ship 3, while 50 and 51 mean ships 5 and 6.
void SpaceStation::buyShip(int alertTag) {
    const int ship = alertTag == kBuyShip5AlertTag   ? kFirstDearShip
                     : alertTag == kBuyShip6AlertTag ? kFirstDearShip + 1
                                                     : alertTag - kBuyAlertTag;
    // Turns away tags that offer no purchase, such as 30, which would work out as ship 10.
    if (ship < 1 || ship >= kShipCount) return;
    const int price = shipPrice(ship);
    const std::string& name = shipNames[size_t(ship)];
    eng::KeyValueStore& defaults = *store->userDefaults;
    store->coins -= price;
    defaults.setInt("myCoin", store->coins);
    defaults.flush();
    // Must precede the rebuild, since ownsShip reads this map to choose each card's badge and tag.
    store->ownedShips.insert_or_assign(name, std::string("1"));
    defaults.setBool(name, true);
    defaults.flush();
    reCreateScrollView();
}
