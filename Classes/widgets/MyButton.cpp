#include "widgets/MyButton.h"

#include "engine/director.h"

namespace {
constexpr const char* kButtonPaper = "whitePaper.png";
}

MyButton::MyButton(eng::Size size) {
    // Without the picture the button keeps its size, so it can still be pressed; the texture
    // cache logs the missing file.
    setTexture(eng::Director::instance().textureCache().addImage(kButtonPaper).get());
    setTextureRect({0, 0, size.width, size.height});
    setColor(kTint);
    auto caption = eng::Label::create("", text, kFontSize);
    caption->setPosition(size.width / 2, size.height / 2);
    addChild(caption.get());
    label = caption.get();
}
