#pragma once

#include <string>

namespace eng {

// Something that takes typed text while the on-screen keyboard is attached to it.
class ImeDelegate {
  public:
    virtual ~ImeDelegate() = default;
    // Text typed by the user; "\n" is the keyboard's done key.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // Called when the keyboard goes away from this delegate.
    virtual void imeDetached() {}
    // The text an input method is composing, not typed yet (empty when it has finished or
    // given up); the typed result arrives through insertText.
    virtual void setComposition(const std::string& text) { (void)text; }
};

// The one keyboard: hosts send typed text here and it goes to the attached delegate.
class Ime {
  public:
    static Ime& instance();

    void attach(ImeDelegate* delegate);
    void detach(ImeDelegate* delegate);
    ImeDelegate* attached() const { return attached_; }
    bool isKeyboardShown() const { return attached_ != nullptr; }

    void insertText(const std::string& text);
    void deleteBackward();
    void setComposition(const std::string& text);

  private:
    ImeDelegate* attached_ = nullptr;
};

}  // namespace eng
