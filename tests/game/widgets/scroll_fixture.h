#pragma once

#include <vector>

#include "engine/menu.h"
#include "engine_fixture.h"
#include "widgets/MenuInScroll.h"
#include "widgets/TestLayerMaskDrag.h"

namespace scrolltest {

inline constexpr const char* kEntryPicture = "entry.png";

// Scroll lists as the screens build them, with entries that record their taps.
class ScrollTest : public eng::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        addPicture(kEntryPicture, 220, 40);
    }

    // A one-item scroll menu whose item (a picture of `size`) is centred at `centre` of the
    // content and reports its tag when it is activated.
    eng::Ptr<MenuInScroll> entry(eng::Vec2 centre, int tag, eng::Size size = {220, 40}) {
        auto normal = eng::Sprite::create(kEntryPicture, {0, 0, size.width, size.height});
        auto pressed = eng::Sprite::create(kEntryPicture, {0, 0, size.width, size.height});
        auto item = eng::MenuItemSprite::create(
            normal.get(), pressed.get(), [this](eng::MenuItem* m) { taps.push_back(m->tag()); });
        item->setTag(tag);
        auto menu = MenuInScroll::create(item.get());
        menu->setPosition(centre);
        return menu;
    }

    // The country list of the options screen with `count` entries: a 440 x 280 window at
    // (20, 20), two columns of 220 x 40 entries with row 0 at the top, vertical dragging,
    // scrolled to its top row.
    TestLayerMaskDrag* flagList(int count) {
        int rows = (count + 1) / 2;
        auto list = TestLayerMaskDrag::create(440, 280);
        list->setPosition(20, 20);
        list->vertical = true;
        list->setFirstPosition({110, 20});
        list->setInnerSize({440, rows * 40.0f});
        for (int i = 0; i < count; ++i) {
            int r = i / 2;
            float x = i % 2 == 0 ? 110 : 330;
            float y = (rows - 1) * 40.0f + 20 - r * 40.0f;
            list->addChild(entry({x, y}, i).get(), 0, i);
        }
        list->setContentOffset(0, 280 - rows * 40.0f);
        scene()->addChild(list.get(), 1);
        return list.get();
    }

    // A garage-like window sliding sideways: `window` wide, 184 high, at (40, 20), content
    // `content` wide and empty.
    TestLayerMaskDrag* sideList(float window, float content) {
        auto list = TestLayerMaskDrag::create(window, 184);
        list->setPosition(40, 20);
        list->horizontal = true;
        list->setFirstPosition({65, 92});
        list->setInnerSize({content, 184});
        scene()->addChild(list.get(), 1);
        return list.get();
    }

    std::vector<int> taps;
};

}  // namespace scrolltest
