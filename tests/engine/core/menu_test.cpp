/*
 * Sends touches at a menu with one button and checks when the button looks pressed, when it
 * activates and when the touch goes on to a layer that also listens. The callback records the
 * item's tag, so the list of activations shows both how often and by which item it was called. The
 * fixture builds the menu and the layer anew for each test.
 */
#include <gtest/gtest.h>

#include "engine/menu.h"
#include "engine_fixture.h"

namespace eng::test {
namespace {

class MenuTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto texture = make<Texture>("button.png", 40, 20, std::vector<uint8_t>(40 * 20 * 4));
        // Both images share one texture, so the tests tell the pressed state from the normal one
        // by which sprite is visible.
        item = MenuItemSprite::create(
            Sprite::createWithTexture(texture.get()), Sprite::createWithTexture(texture.get()),
            [this](MenuItem* sender) { activated.push_back(sender->tag()); });
        item->setTag(5);
        menu = Menu::create({item.get()});  // keeps the item's tag
        item->setPosition(0, 0);
        menu->setPosition(100, 100);  // the item covers (80, 90) to (120, 110)
        scene()->addChild(menu);
        // The layer joins the scene after the menu at the same z, so tree order does not put it
        // behind. It misses touches only because the menu claims them first.
        behind = make<Behind>();
        behind->setTouchEnabled(true);
        scene()->addChild(behind);
    }
    struct Behind : Layer {
        int began = 0;
        void touchesBegan(const TouchList&) override { ++began; }
    };
    Ptr<MenuItemSprite> item;
    Ptr<Menu> menu;
    Ptr<Behind> behind;
    std::vector<int> activated;
};

TEST_F(MenuTest, PressShowsThePressedImageAndReleaseActivates) {
    touchDown(1, 85, 95);
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->pressedImage()->isVisible());
    EXPECT_FALSE(item->normalImage()->isVisible());
    touchUp(1, 85, 95);
    EXPECT_EQ(activated, std::vector<int>{5});
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->normalImage()->isVisible());
    EXPECT_EQ(behind->began, 0) << "the menu swallows the touches it claims";
}

TEST_F(MenuTest, MovingOffAndBackOnAndCancelling) {
    touchDown(1, 100, 100);
    touchMove(1, 200, 200);
    EXPECT_FALSE(item->isSelected());
    touchUp(1, 200, 200);
    EXPECT_TRUE(activated.empty()) << "released off the item";

    touchDown(2, 100, 100);
    touchMove(2, 200, 200);
    // The point (119, 109) is just inside the item's upper right corner at (120, 110). Coming back
    // onto the item selects it again, and the release then counts.
    touchMove(2, 119, 109);
    EXPECT_TRUE(item->isSelected());
    touchUp(2, 119, 109);
    EXPECT_EQ(activated, std::vector<int>{5});

    touchDown(3, 100, 100);
    touchCancel(3, 100, 100);
    EXPECT_FALSE(item->isSelected());
    // The single activation is the one from finger 2; the cancelled press adds none.
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(MenuTest, TouchesOutsideDisabledOrHiddenItemsPassThrough) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        Vec2 at;
    } cases[] = {
        {"outside", [] {}, {121, 100}},
        {"disabled item", [this] { item->setEnabled(false); }, {100, 100}},
        {"hidden item", [this] { item->setVisible(false); }, {100, 100}},
        {"hidden parent", [this] { scene()->setVisible(false); }, {100, 100}},
        {"disabled menu", [this] { menu->setEnabled(false); }, {100, 100}},
    };
    for (const auto& c : cases) {
        // Each case starts from a fully enabled and visible menu, so a change made by the case
        // before cannot hide a failure. The "outside" point is one unit beyond the right edge at x
        // = 120.
        item->setEnabled(true);
        item->setVisible(true);
        scene()->setVisible(true);
        menu->setEnabled(true);
        c.prepare();
        int before = behind->began;
        touchDown(1, c.at.x, c.at.y);
        touchUp(1, c.at.x, c.at.y);
        EXPECT_EQ(behind->began, before + 1) << c.what;
        EXPECT_TRUE(activated.empty()) << c.what;
    }
}

TEST_F(MenuTest, DefaultMenuPutsItemsOriginAtTheScreenCentre) {
    auto centred = Menu::create();
    // The screen is 480 x 320, so its centre is (240, 160). The world-space check shows that no
    // anchor offset shifts the menu's own origin away from that point.
    EXPECT_EQ(centred->position(), Vec2(240, 160));
    EXPECT_EQ(centred->convertToWorldSpace({0, 0}), Vec2(240, 160));
}

}  // namespace
}  // namespace eng::test
