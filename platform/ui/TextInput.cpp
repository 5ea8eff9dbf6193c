/*
 * Turns the user's keys, taps and clear or return presses into changes of a text field's or text
 * view's contents, with the delegate able to refuse first. Typing and deleting share two helpers
 * that work out a byte range and pass it to the class's private replace, which asks the delegate,
 * edits the text and then reports the change. Setters called by code skip the delegate. Editing
 * means being first responder, so the responder overrides decide when keys count. The text view
 * also keeps a plain and an attributed copy of its text in step and finds the links in it.
 */
#include "platform/ui/TextInput.h"

#include "platform/foundation/DeviceState.h"
#include "platform/foundation/RegularExpression.h"

namespace platform::ui {
namespace {

// The byte length of each UTF-8 character of the text.
std::vector<std::string> characters(const std::string& text) {
    // Cuts before each byte that is not a UTF-8 continuation byte, so "aé" (61 C3 A9) gives "a"
    // and the two bytes of "é". A stray continuation byte at the start becomes part of a piece of
    // its own, so no input byte is lost.
    std::vector<std::string> result;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

// The text must not be empty, or size() - 1 wraps around; deleteKey checks this first. Steps back
// over continuation bytes to the lead byte: for "aé", from byte 2 to byte 1, giving {1, 2}.
TextRange lastCharacter(const std::string& text) {
    size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return {start, text.size() - start};
}

// The user's keys on a text being edited: `replace` asks the delegate and changes `text`.
template <class Replace>
bool typeKeys(bool editing, const std::string& typed, const std::string& text, Replace replace) {
    if (!editing) return false;
    // The text is a reference to the owner's live string, so its size is read anew after each
    // insertion and characters land in order at the end. A refused character is skipped and the
    // rest are still offered, so true means that the keys were taken, not that the text changed.
    for (const auto& character : characters(typed)) replace(TextRange{text.size(), 0}, character);
    return true;
}

// False covers three cases: not editing, nothing to delete, or the delegate refused.
template <class Replace>
bool deleteKey(bool editing, const std::string& text, Replace replace) {
    return editing && !text.empty() && replace(lastCharacter(text), "");
}

}  // namespace

void TextField::setLeftView(std::shared_ptr<View> view) {
    // The old view leaves the hierarchy before its pointer is overwritten, or it would stay behind
    // as a subview. Null just clears the slot.
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
}

bool TextField::isClearButtonShown() const {
    // Comes before the mode, so even `always` shows no button on an empty field.
    if (text_.empty()) return false;
    switch (clearButtonMode_) {
        case TextFieldViewMode::always:
            return true;
        case TextFieldViewMode::whileEditing:
            return isEditing();
        case TextFieldViewMode::unlessEditing:
            return !isEditing();
        case TextFieldViewMode::never:
            break;
    }
    return false;
}

bool TextField::replace(TextRange range, const std::string& replacement) {
    // The delegate is asked while the text is still unchanged, so the range refers to what it can
    // read from the field.
    if (TextFieldDelegate* d = delegate(); d && !d->textField(*this, range, replacement)) return false;
    text_.replace(range.location, range.length, replacement);
    sendActions(kEditingChanged);
    return true;
}

bool TextField::type(const std::string& typed) {
    return typeKeys(isEditing(), typed, text_, [this](TextRange r, const std::string& t) { return replace(r, t); });
}

bool TextField::deleteBackward() {
    return deleteKey(isEditing(), text_, [this](TextRange r, const std::string& t) { return replace(r, t); });
}

bool TextField::pressReturn() {
    if (!isEditing()) return false;
    if (TextFieldDelegate* d = delegate(); d && !d->textFieldShouldReturn(*this)) return false;
    // Neither the text nor the first responder status changes in this method; ending the editing
    // is left to whoever receives these events.
    sendActions(kEditingDidEndOnExit | kPrimaryActionTriggered);
    return true;
}

bool TextField::pressClear() {
    // Depends on the button's visibility and not on editing: with `unlessEditing` the text can be
    // cleared while the field has no focus.
    if (!isClearButtonShown()) return false;
    if (TextFieldDelegate* d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
    text_.clear();
    sendActions(kEditingChanged);
    return true;
}

bool TextField::becomeFirstResponder() {
    // Repeated calls succeed without asking the delegate again. The window and enabled checks also
    // come first, so it is asked just when editing could really begin.
    if (isFirstResponder()) return true;
    if (!window() || !canBecomeFirstResponder()) return false;
    if (TextFieldDelegate* d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    return View::becomeFirstResponder();
}

bool TextField::canResignFirstResponder() const {
    TextFieldDelegate* d = delegate();
    // The cast is needed because this query is const while the delegate takes a mutable field.
    return !d || d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

void TextField::didBecomeFirstResponder() {
    if (TextFieldDelegate* d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActions(kEditingDidBegin);
}

void TextField::didResignFirstResponder() {
    if (TextFieldDelegate* d = delegate()) d->textFieldDidEndEditing(*this);
    sendActions(kEditingDidEnd);
}

bool TextField::handleTap(View&, Point) {
    if (!isEnabled()) return false;
    // The result is ignored on purpose of the return value: an enabled field consumes the tap even
    // when the delegate refuses editing.
    becomeFirstResponder();
    return true;
}

void TextField::traitCollectionDidChange(const TraitCollection& previous) {
    followTextSize(previous, traitCollection());
}

void TextView::setText(std::string text) {
    text_ = std::move(text);
    // The attributed copy is rebuilt in the current font and color, so both copies hold the same
    // bytes; links() relies on that for its ranges.
    attributed_ = AttributedString(text_, plainTextAttributes(font(), textColor()));
}

void TextView::setAttributedText(AttributedString text) {
    attributed_ = std::move(text);
    // Read back from the member because the parameter has been moved from.
    text_ = attributed_.string();
}

std::vector<TextView::Link> TextView::links() const {
    std::vector<Link> found;
    // Byte position of the current run, advanced for runs without a link too, so ranges match
    // those found in the plain text.
    size_t offset = 0;
    for (const auto& run : attributed_.runs()) {
        if (run.attributes.link) found.push_back({*run.attributes.link, {offset, run.text.size()}});
        offset += run.text.size();
    }
    if ((detectors_ & kDetectPhoneNumber) && !editable_) {
        // Compiled once, on first use. A match has at least seven characters and starts and ends
        // with a digit, apart from a leading plus: "call 555-0100" gives the range {5, 8} and
        // "tel:5550100".
        static const RegularExpression phone(R"(\+?[0-9][0-9 ()-]{5,}[0-9])");
        for (const auto& match : phone.matches(text_)) {
            const auto range = match.range();
            std::string digits = "tel:";
            for (char c : text_.substr(range.location, range.length)) {
                if (std::isdigit(static_cast<unsigned char>(c)) || c == '+') digits += c;
            }
            // Detected numbers follow the attribute links, so the result is not sorted by
            // position, and a number inside a linked run appears twice.
            found.push_back({digits, {range.location, range.length}});
        }
    }
    return found;
}

bool TextView::openLink(const Link& link) {
    if (editable_ || !selectable_) return false;
    if (TextViewDelegate* d = delegate(); d && !d->textViewShouldInteract(*this, link.url, link.range)) return false;
    if (!Application::shared().canOpenURL(link.url)) return false;
    Application::shared().open(link.url);
    return true;
}

bool TextView::replace(TextRange range, const std::string& replacement) {
    if (TextViewDelegate* d = delegate(); d && !d->textView(*this, range, replacement)) return false;
    text_.replace(range.location, range.length, replacement);
    // Typing resets the whole text to plain attributes, which also drops link runs set through
    // setAttributedText.
    attributed_ = AttributedString(text_, plainTextAttributes(font(), textColor()));
    // Looked up again, since the delegate may have been replaced or destroyed during the first
    // call.
    if (TextViewDelegate* d = delegate()) d->textViewDidChange(*this);
    return true;
}

bool TextView::type(const std::string& typed) {
    return typeKeys(isFirstResponder(), typed, text_,
                    [this](TextRange r, const std::string& t) { return replace(r, t); });
}

bool TextView::deleteBackward() {
    return deleteKey(isFirstResponder(), text_, [this](TextRange r, const std::string& t) { return replace(r, t); });
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!window() || !canBecomeFirstResponder()) return false;
    if (TextViewDelegate* d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    return View::becomeFirstResponder();
}

bool TextView::canResignFirstResponder() const {
    TextViewDelegate* d = delegate();
    return !d || d->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

void TextView::didBecomeFirstResponder() {
    if (TextViewDelegate* d = delegate()) d->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
    if (TextViewDelegate* d = delegate()) d->textViewDidEndEditing(*this);
}

// Unlike the field, a refused or read-only text view reports the tap as unhandled.
bool TextView::handleTap(View&, Point) { return editable_ && becomeFirstResponder(); }

void TextView::traitCollectionDidChange(const TraitCollection& previous) {
    followTextSize(previous, traitCollection());
}

}  // namespace platform::ui
