/*
 * Drives the options panel through frame steps, taps and typed text, then checks what it shows,
 * what it writes to the stored user defaults and which platform calls it records. Most tests open
 * the panel first and wait until its slide has finished, because the tap points are only right
 * once it stands open. The moment of storing matters throughout: switches are written when the
 * panel closes, a chosen flag at once, and the nickname during typing and again on closing. The
 * nickname cutting is also checked by itself, without a screen.
 */
#include "screens/OptionSetting.h"

#include <gtest/gtest.h>

#include "engine/ime.h"
#include "screen_fixture.h"
#include "screens/NicknameCut.h"
#include "screens/StartMenu.h"
#include "widgets/MenuInScroll.h"
#include "widgets/TestLayerMaskDrag.h"

namespace {

using screens_test::ScreenTest;

// Where the panel's controls are on the screen once it is open (the panel then covers it).
constexpr eng::Vec2 kField{310, 250};
constexpr eng::Vec2 kFlag{230, 210};
constexpr eng::Vec2 kClose{425, 255};
constexpr eng::Vec2 kMusic{383, 174};
constexpr eng::Vec2 kVibration{230, 133};

class OptionSettingTest : public ScreenTest {
  protected:
    // Steps the 32 frames the slide needs, since taps at the constants above would miss a panel
    // still moving. The state is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    OptionSetting* openOptions() {
        show(OptionSetting::optionScene());
        OptionSetting* options = running<OptionSetting>();
        step(32);
        EXPECT_EQ(options->slideState, OptionSetting::kOpen);
        return options;
    }
    // Hides the base's two-number tap, so the call inside has to be qualified.
    void tap(eng::Vec2 p) { ScreenTest::tap(p.x, p.y); }
    void type(const std::string& text) { eng::Ime::instance().insertText(text); }
    std::string storedNickname() { return store->userDefaults->getString("nickname", ""); }
};

TEST(NicknameCutTest, EightUtf16UnitsAndNoHalfPairs) {
    // The inputs are UTF-8 but the limit counts UTF-16 units, so a four-byte character costs two:
    // six letters plus one make 8 and fit, seven plus one make 9 and the whole character goes. The
    // literals around the stray byte are split because a hex escape would otherwise swallow the
    // following c and d as digits.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Ada Lovelace", "Ada Love"},
        {"", ""},
        {"\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88\xe3\x81\x8a\xe3\x81\x8b\xe3\x81\x8d"
         "\xe3\x81\x8f\xe3\x81\x91",  // nine kana, one unit each
         "\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88\xe3\x81\x8a\xe3\x81\x8b\xe3\x81\x8d"
         "\xe3\x81\x8f"},
        {"abcdef\xf0\x9f\x9a\x80z", "abcdef\xf0\x9f\x9a\x80"},  // the pair fills units 7 and 8
        {"abcdefg\xf0\x9f\x9a\x80", "abcdefg"},                 // the pair would be split
        {"ab\xff"
         "cd",
         "ab\xef\xbf\xbd"
         "cd"},                        // a stray byte becomes U+FFFD
        {"abcdefgh\xc3", "abcdefgh"},  // a cut-off sequence, past 8
    };
    for (const auto& c : cases) EXPECT_EQ(cutNickname(c.in), c.out) << c.in;
}

TEST_F(OptionSettingTest, FirstStartStoresUsAndThePanelSlidesIn) {
    show(OptionSetting::optionScene());
    OptionSetting* options = running<OptionSetting>();
    EXPECT_EQ(store->userDefaults->getString("country", ""), "us");
    EXPECT_EQ(options->shownCountry(), "us");
    EXPECT_EQ(options->slideState, OptionSetting::kOpening);
    // The panel reaches its place after 31 frames, but the state changes to open only on the 32nd.
    step(31);
    EXPECT_EQ(options->panel->position().y, 160);
    step();
    EXPECT_EQ(options->slideState, OptionSetting::kOpen);
    EXPECT_FALSE(options->flagList->isVisible());
    // The 244 flags, two to a row, make 122 rows of 40, or 4880 units. An offset of 280 - 4880 =
    // -4600 shows the top row first.
    EXPECT_EQ(options->flagList->getContentOffset(), eng::Vec2(0, 280 - 122 * 40));
}

TEST_F(OptionSettingTest, SwitchesApplyAtOnceAndAreStoredOnClose) {
    OptionSetting* options = openOptions();
    tap(kMusic);
    EXPECT_TRUE(store->soundOff);
    EXPECT_EQ(store->musicBase, 0.0);
    EXPECT_EQ(store->audio->musicVolume(), 0.0f);
    EXPECT_FALSE(options->switchOn(OptionSetting::kMusicTag));
    EXPECT_FALSE(store->userDefaults->getBool("soundEnable")) << "not before the close";
    tap(kVibration);  // off
    activity.calls.clear();
    tap(kVibration);  // on again: one buzz as feedback
    EXPECT_EQ(activity.calls, std::vector<std::string>{"myVibrate()"});

    tap(kClose);
    // These keys hold the off state despite their names: music switched off is stored as true,
    // while vibration, switched off and on again, is stored as false.
    EXPECT_TRUE(store->userDefaults->getBool("soundEnable"));
    EXPECT_FALSE(store->userDefaults->getBool("effectEnable"));
    EXPECT_FALSE(store->userDefaults->getBool("vibrateEnable"));
    // 32 frames down, one to see it, one for the replacement.
    EXPECT_EQ(framesUntil<StartMenu>(40), 34);
}

TEST_F(OptionSettingTest, TheRecommendationLeadsToTheReviewPageOnLike) {
    OptionSetting* options = openOptions();
    // Declining comes first, so the second pass also shows that the alert can be opened again
    // after being dismissed.
    for (bool like : {false, true}) {
        tap({145, 80});  // "I like it!"
        std::vector<MyAlert*> alerts = alertsOn(options);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->tag(), OptionSetting::kRecommendTag);
        EXPECT_EQ(alerts[0]->titleLabel->string(), store->texts->getLocalForKey("thankyou"));
        EXPECT_EQ(alerts[0]->buttons[0]->label->string(), "No :(");
        EXPECT_EQ(alerts[0]->buttons[1]->label->string(), "Like! :)");
        activity.calls.clear();
        tap(like ? eng::Vec2{292, 90} : eng::Vec2{188, 90});
        EXPECT_TRUE(alertsOn(options).empty());
        EXPECT_EQ(activity.calls,
                  like ? std::vector<std::string>{"showReview()"} : std::vector<std::string>{});
    }
}

TEST_F(OptionSettingTest, AFlagFromTheListBecomesTheCountry) {
    OptionSetting* options = openOptions();
    // Finds an entry by the tag of its menu's first child, which is the flag's index.
    TestLayerMaskDrag* list = options->flagList;
    // The list's top row holds ad and ae, its last zw.
    auto entry = [&](int index) {
        for (const auto& child : list->innerLayer->children())
            if (auto* menu = dynamic_cast<MenuInScroll*>(child.get()))
                if (menu->children()[0]->tag() == index) return menu;
        return static_cast<MenuInScroll*>(nullptr);
    };
    ASSERT_NE(entry(243), nullptr);
    // Index 243 is odd, so it stands in the right column, on the bottom row centred at 20; index 0
    // is in the left column, 121 rows higher.
    EXPECT_EQ(entry(243)->position(), eng::Vec2(330, 20));
    EXPECT_EQ(entry(0)->position(), eng::Vec2(110, 121 * 40 + 20));

    tap(kFlag);
    EXPECT_TRUE(list->isVisible());
    tap({350, 280});  // ae, top right
    EXPECT_EQ(store->userDefaults->getString("country", ""), "ae");
    EXPECT_EQ(options->shownCountry(), "ae");
    EXPECT_FALSE(list->isVisible());
    ASSERT_NE(options->flagButton, nullptr);
    eng::Node* flag = options->flagButton->children()[0].get();
    EXPECT_EQ(flag->position(), kFlag);
    EXPECT_EQ(flag->scale(), 4);
    EXPECT_EQ(options->flagButton->zOrder(), 403);
}

TEST_F(OptionSettingTest, TheNicknameIsCutAndStoredAlsoWhenTheScreenCloses) {
    OptionSetting* options = openOptions();
    tap(kField);
    ASSERT_TRUE(options->nicknameField->isAttachedWithIme());
    // Letters go in one at a time because the cut runs at each insertion.
    for (char c : std::string("Grace Hopper")) type(std::string(1, c));
    // Typed in black, like the placeholder, on the field's white box.
    EXPECT_EQ(options->nicknameField->color(), eng::kBlack);
    EXPECT_EQ(options->nicknameField->dimensions(), eng::Size(240, 30));
    // Cut before each insertion: past 8 units each letter takes the ninth place.
    EXPECT_EQ(options->nicknameField->string(), "Grace Hor");
    EXPECT_EQ(storedNickname(), "Grace Ho");
    type("\n");
    EXPECT_EQ(options->nicknameField->string(), "Grace Ho");
    EXPECT_EQ(storedNickname(), "Grace Ho");

    // The keyboard still open at the close: the last letter typed is kept too.
    tap(kField);
    for (int i = 0; i < 2; ++i) eng::Ime::instance().deleteBackward();
    type("A");
    type("l");
    // Each insertion stores the text as it was before it, so the stored name runs one letter
    // behind the field until a newline or the close.
    EXPECT_EQ(storedNickname(), "Grace A");
    tap(kClose);
    EXPECT_EQ(storedNickname(), "Grace Al");
    EXPECT_FALSE(options->nicknameField->isAttachedWithIme());
}

}  // namespace
