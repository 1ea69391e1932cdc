#pragma once

#include <string>

#include "engine/geometry.h"
#include "engine/label.h"
#include "engine/ref.h"
#include "engine/sprite.h"

class MyButton;

// The member of an engine object that a button calls with itself when it fires.
using AlertCallback = void (eng::Ref::*)(MyButton*);

template <class T>
AlertCallback alertCallback(void (T::*callback)(MyButton*)) {
    return static_cast<AlertCallback>(callback);
}

// One button of an alert: a grey rectangle of paper with its caption centred on it. The node
// tag says which answer the button stands for.
class MyButton : public eng::Sprite {
  public:
    static constexpr float kFontSize = 15;
    static constexpr eng::Color3 kTint{166, 166, 166};

    explicit MyButton(eng::Size size);
    static eng::Ptr<MyButton> create(eng::Size size) { return eng::make<MyButton>(size); }

    void setText(const std::string& caption) { label->setString(caption); }

    // Not owned: the target is the scene layer that holds the alert, and owning it would make a
    // cycle.
    eng::Ref* target = nullptr;
    AlertCallback selector = nullptr;
    eng::Label* label = nullptr;  // owned as a child
    std::string text;             // the caption's font name; empty selects the default font
};
