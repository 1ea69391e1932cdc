#pragma once

#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/menu.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/text_field.h"
#include "engine/touch.h"

class DBClass;
class MyButton;
class TestLayerMaskDrag;

// The options: music, effects and vibration switches, the nickname and the country flag that the
// score server shows, a recommendation prompt and the store's page of more apps. A panel slides
// up over the title's picture and carousel, and slides back down to the title when closed.
class OptionSetting : public eng::Layer, public eng::TextFieldDelegate {
  public:
    static constexpr int kCountryCount = 244;
    // Item tags of the panel's buttons.
    static constexpr int kCloseTag = 1;
    static constexpr int kLikeTag = 11;
    static constexpr int kMoreAppTag = 12;
    static constexpr int kFlagTag = 100;
    static constexpr int kMusicTag = 101;
    static constexpr int kEffectTag = 102;
    static constexpr int kVibrationTag = 103;
    // Child tags of the switches' and the close button's menus on the panel.
    static constexpr int kMusicMenuTag = 6;
    static constexpr int kEffectMenuTag = 7;
    static constexpr int kVibrationMenuTag = 8;
    static constexpr int kCloseMenuTag = 9;
    static constexpr int kPanelTag = 999;
    static constexpr int kPanelZ = 400;
    static constexpr int kButtonZ = 403;
    static constexpr int kFlagZ = 404;
    static constexpr int kTouchPriority = -100;
    static constexpr float kPanelOpenY = 160;
    static constexpr float kPanelClosedY = -160;
    static constexpr float kSlideStep = 10;
    static constexpr eng::Vec2 kFlagAt{230, 210};
    static constexpr float kFlagScale = 4;
    // The recommendation prompt: its alert tag and the "Like! :)" answer.
    static constexpr int kRecommendTag = 1;
    static constexpr int kLikeAnswer = 1;
    // slideState.
    static constexpr int kOpening = 1;
    static constexpr int kOpen = 2;
    static constexpr int kClosing = 3;

    OptionSetting();
    ~OptionSetting() override;

    // A new scene holding a new options layer.
    static eng::Ptr<eng::Scene> optionScene();

    // Every button of the panel.
    void doAction(eng::MenuItem* sender);
    // A flag of the list was tapped: it becomes the country.
    void flagSet(eng::MenuItem* sender);
    void alertFunc(MyButton* sender);
    // Every frame while the panel slides.
    void sceneTrans(float dt);

    // A standard delegate at kTouchPriority: a touch on the nickname field opens the keyboard.
    void registerWithTouchDispatcher() override;
    void touchesBegan(const eng::TouchList& touches) override;
    void keyBackClicked() override;
    // Before each insertion (and the done key): cuts the field's text and stores it.
    bool textFieldWillInsert(eng::TextField& field, const std::string& text) override;

    // The country shown by the flag button.
    const std::string& shownCountry() const { return country; }
    // Whether a switch shows "on".
    bool switchOn(int tag) const;

    DBClass* gameState = nullptr;
    eng::TextField* nicknameField = nullptr;  // owned by the panel
    TestLayerMaskDrag* flagList = nullptr;    // owned by the panel
    std::vector<std::string> countryCodes;
    eng::Menu* flagButton = nullptr;  // owned by the panel
    eng::Sprite* panel = nullptr;     // owned as a child
    int slideState = kOpening;
    bool backKeyArmed = true;

  private:
    // A one-item menu on the panel; `pressed` empty reuses the normal picture, `tint` colours
    // the pressed copy.
    eng::Menu* addButton(const std::string& normal, const std::string& pressed, int tag,
                         eng::Vec2 at, int z, int childTag, const eng::Color3* tint = nullptr);
    void addFlagButton(int z);
    void addSwitch(int tag);
    void toggleSwitch(int tag);
    void buildFlagList();
    void close();
    void askRecommendation();
    // Stores the field's text, cut, under "nickname".
    void storeNickname();

    std::string country;
};
