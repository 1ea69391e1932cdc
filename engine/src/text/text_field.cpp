#include "engine/text_field.h"

#include "engine/utf8.h"

namespace eng {

TextField::TextField(const std::string& placeholder, const std::string& fontName, float fontSize,
                     Size dimensions, TextAlignment alignment,
                     VerticalTextAlignment verticalAlignment)
    : Label("", fontName, fontSize, dimensions, alignment, verticalAlignment),
      placeholder_(text::sanitizeUtf8(placeholder)) {
    setHasOwnVisit();
    relayout();
}

TextField::~TextField() {
    // The delegate may be half destroyed by now (it often owns the field): tell it nothing.
    delegate_ = nullptr;
    Ime::instance().detach(this);
}

void TextField::setString(const std::string& text) {
    std::string clean = text::sanitizeUtf8(text);
    composed_ = clean + composition_;
    Label::setString(clean);
}

void TextField::setComposition(const std::string& text) {
    composition_ = text::sanitizeUtf8(text);
    composed_ = string() + composition_;
    relayout();
}

void TextField::setPlaceholder(const std::string& text) {
    placeholder_ = text::sanitizeUtf8(text);
    if (isShowingPlaceholder()) relayout();
}

void TextField::attachWithIme() {
    if (isAttachedWithIme()) return;
    Ime::instance().attach(this);
    if (delegate_) delegate_->textFieldAttached(*this);
}

void TextField::detachWithIme() {
    Ime::instance().detach(this);
}

void TextField::imeDetached() {
    if (!composition_.empty()) setComposition("");
    if (delegate_) delegate_->textFieldDetached(*this);
}

void TextField::insertText(const std::string& text) {
    // The delegate may remove the field from its parent meanwhile; keep it alive until done.
    Ptr<TextField> keep = refCount() > 0 ? this : nullptr;
    // Typed text ends the composition it came from.
    if (!composition_.empty()) setComposition("");
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        if (end > begin) insertPiece(text::sanitizeUtf8(text.substr(begin, end - begin)));
        if (end == text.size()) break;
        pressDone();
        // What follows the done key is not meant for this field once it has let go.
        if (!isAttachedWithIme()) break;
        begin = end + 1;
    }
}

void TextField::insertPiece(const std::string& piece) {
    if (delegate_ && !delegate_->textFieldWillInsert(*this, piece)) return;
    setString(string() + piece);
}

void TextField::pressDone() {
    if (delegate_ && !delegate_->textFieldWillInsert(*this, "\n")) return;
    detachWithIme();
}

void TextField::deleteBackward() {
    const std::string& text = string();
    if (text.empty()) return;
    Ptr<TextField> keep = refCount() > 0 ? this : nullptr;
    size_t length = text::lastCharLength(text);
    std::string deleted = text.substr(text.size() - length);
    if (delegate_ && !delegate_->textFieldWillDeleteBackward(*this, deleted)) return;
    // Delete from the text as it is now, in case the delegate changed it.
    const std::string& now = string();
    setString(now.substr(0, now.size() - text::lastCharLength(now)));
}

void TextField::onExit() {
    detachWithIme();
    Label::onExit();
}

void TextField::visit(RenderContext& ctx) {
    if (!isShowingPlaceholder()) {
        Label::visit(ctx);
        return;
    }
    // The placeholder takes the place of the node's colour for this pass only.
    Color3 own = color();
    Node::setColor(placeholderColor_);
    Label::visit(ctx);
    Node::setColor(own);
}

}  // namespace eng
