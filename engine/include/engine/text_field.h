#pragma once

#include <string>

#include "engine/ime.h"
#include "engine/label.h"

namespace eng {

class TextField;

// Hears what happens to a text field and may refuse insertions and deletions.
class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual void textFieldAttached(TextField& field) { (void)field; }
    virtual void textFieldDetached(TextField& field) { (void)field; }
    // `text` is about to be inserted; "\n" is the keyboard's done key. Return false to refuse
    // it. The delegate may change the field's text meanwhile: the insertion applies to the
    // text the field holds when this returns.
    virtual bool textFieldWillInsert(TextField& field, const std::string& text) {
        (void)field, (void)text;
        return true;
    }
    // The last character, `deleted`, is about to be removed. Return false to keep it.
    virtual bool textFieldWillDeleteBackward(TextField& field, const std::string& deleted) {
        (void)field, (void)deleted;
        return true;
    }
};

// A one-line text entry. It takes typed text while the keyboard is attached to it; the done
// key ("\n") is never inserted: unless the delegate refuses it, it detaches the keyboard.
// While the text is empty the field shows its placeholder in the placeholder colour; an input
// method's composition is shown after the text until it is typed or given up. The text is
// always well-formed UTF-8: malformed bytes become U+FFFD.
class TextField : public Label, public ImeDelegate {
  public:
    TextField(const std::string& placeholder, const std::string& fontName, float fontSize,
              Size dimensions = {}, TextAlignment alignment = TextAlignment::Left,
              VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top);
    ~TextField() override;
    static Ptr<TextField> create(const std::string& placeholder, const std::string& fontName,
                                 float fontSize) {
        return make<TextField>(placeholder, fontName, fontSize);
    }
    static Ptr<TextField> create(
        const std::string& placeholder, const std::string& fontName, float fontSize,
        Size dimensions, TextAlignment alignment,
        VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top) {
        return make<TextField>(placeholder, fontName, fontSize, dimensions, alignment,
                               verticalAlignment);
    }

    void setString(const std::string& text) override;

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& text);
    Color3 placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(Color3 c) { placeholderColor_ = c; }
    bool isShowingPlaceholder() const { return string().empty() && composition_.empty(); }
    // What an input method is composing for this field; not part of the text.
    const std::string& composition() const { return composition_; }

    // Not owned; the delegate must outlive the field or be cleared first.
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    TextFieldDelegate* delegate() const { return delegate_; }

    // Shows the keyboard for this field (taking it from any other).
    void attachWithIme();
    void detachWithIme();
    bool isAttachedWithIme() const { return Ime::instance().attached() == this; }

    // --- ImeDelegate
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void imeDetached() override;
    void setComposition(const std::string& text) override;

    // A field that leaves the running scene gives the keyboard up.
    void onExit() override;
    void visit(RenderContext& ctx) override;

  protected:
    const std::string& shownText() const override {
        if (!composition_.empty()) return composed_;
        return string().empty() ? placeholder_ : string();
    }

  private:
    void insertPiece(const std::string& piece);
    void pressDone();

    std::string placeholder_;
    std::string composition_;
    std::string composed_;  // the text followed by the composition
    Color3 placeholderColor_{127, 127, 127};
    TextFieldDelegate* delegate_ = nullptr;
};

}  // namespace eng
