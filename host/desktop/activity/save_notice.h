#pragma once

#include <string>

#include "engine/label.h"
#include "engine/layer.h"

namespace desktop {

// "progress cannot be saved: REASON" in a bar across the top of the screen, over everything the
// game draws, until the player taps it away. Taps on the bar go to it alone.
class SaveNotice : public eng::ColorLayer {
  public:
    static constexpr eng::Size kSize{480, 34};
    // Before every touch of the game, the alerts' and menus' too.
    static constexpr int kTouchPriority = -100000;

    SaveNotice();
    static eng::Ptr<SaveNotice> create() { return eng::make<SaveNotice>(); }

    // Shows `reason` (replacing the one shown) until dismissed.
    void show(const std::string& reason);
    bool isShowing() const { return isVisible(); }
    eng::Label* text() const { return text_.get(); }

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

  private:
    bool holds(eng::Touch* touch) const;
    eng::Ptr<eng::Label> text_;
};

}  // namespace desktop
