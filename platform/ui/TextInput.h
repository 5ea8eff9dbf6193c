#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

// A stretch of a text, in bytes of its UTF-8 form.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

enum class TextBorderStyle { none, line, bezel, roundedRect };
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };
enum class ReturnKeyType { defaultKey, go, join, next, route, search, send, done, continueKey };
enum class AutocorrectionType { defaultType, no, yes };

class TextField;
class TextView;

class TextFieldDelegate : public virtual Lifetime {
public:
    virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
    virtual void textFieldDidBeginEditing(TextField& field) {}
    virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
    virtual void textFieldDidEndEditing(TextField& field) {}
    // Whether typing may replace the range with the text ("" for a deletion).
    virtual bool textField(TextField& field, TextRange range, const std::string& replacement) { return true; }
    virtual bool textFieldShouldClear(TextField& field) { return true; }
    virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

// One line of editable text. Code sets the text directly; the user's keys (SimulatedUser) go
// through the delegate first.
class TextField : public Control, public TextAppearance {
public:
    TextField() : TextAppearance(Font::system(17)) {}
    explicit TextField(Rect frame) : Control(frame), TextAppearance(Font::system(17)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode) { clearButtonMode_ = mode; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    AutocorrectionType autocorrectionType() const { return autocorrection_; }
    void setAutocorrectionType(AutocorrectionType type) { autocorrection_ = type; }
    View* leftView() const { return leftView_.get(); }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode) { leftViewMode_ = mode; }
    TextFieldDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

    bool isEditing() const { return isFirstResponder(); }
    bool isClearButtonShown() const;

    // The user's keys, while editing: each character asks the delegate, then changes the text and
    // sends editing-changed. False when the field is not editing.
    bool type(const std::string& characters);
    bool deleteBackward();
    // The return key: true when the delegate accepts it (then editing-did-end-on-exit is sent).
    bool pressReturn();
    // The clear button: true when it shows and the delegate lets it clear the text.
    bool pressClear();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    bool wantsKeyboard() const override { return true; }
    bool handleTap(View& hit, Point location) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    void draw(DrawingContext& drawing) const override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    bool defaultIsAccessibilityElement() const override { return true; }
    std::string defaultAccessibilityLabel() const override { return placeholder_; }
    std::string defaultAccessibilityValue() const override { return text_; }

private:
    bool replace(TextRange range, const std::string& replacement);

    std::string text_;
    std::string placeholder_;
    TextBorderStyle borderStyle_ = TextBorderStyle::none;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::never;
    ReturnKeyType returnKeyType_ = ReturnKeyType::defaultKey;
    AutocorrectionType autocorrection_ = AutocorrectionType::defaultType;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::never;
    WeakRef<TextFieldDelegate> delegate_;
};

class TextViewDelegate : public virtual Lifetime {
public:
    virtual bool textViewShouldBeginEditing(TextView& view) { return true; }
    virtual void textViewDidBeginEditing(TextView& view) {}
    virtual bool textViewShouldEndEditing(TextView& view) { return true; }
    virtual void textViewDidEndEditing(TextView& view) {}
    virtual bool textView(TextView& view, TextRange range, const std::string& replacement) { return true; }
    virtual void textViewDidChange(TextView& view) {}
    // Whether a tap on a link opens its address.
    virtual bool textViewShouldInteract(TextView& view, const std::string& url, TextRange range) { return true; }
};

enum DataDetectorType : std::uint32_t { kDetectNone = 0, kDetectPhoneNumber = 1, kDetectLink = 2 };

// Text of several lines, editable or not, with tappable links.
class TextView : public ScrollView, public TextAppearance {
public:
    struct Link {
        std::string url;
        TextRange range;
    };

    TextView() : TextAppearance(Font::system(12)) {}
    explicit TextView(Rect frame) : ScrollView(frame), TextAppearance(Font::system(12)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const AttributedString& attributedText() const { return attributed_; }
    void setAttributedText(AttributedString text);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    EdgeInsets textContainerInset() const { return containerInset_; }
    void setTextContainerInset(EdgeInsets inset) { containerInset_ = inset; }
    // Areas of the text container the text flows around.
    const std::vector<Rect>& exclusionPaths() const { return exclusionPaths_; }
    void setExclusionPaths(std::vector<Rect> paths) { exclusionPaths_ = std::move(paths); }
    const TextAttributes& linkTextAttributes() const { return linkAttributes_; }
    void setLinkTextAttributes(TextAttributes attributes) { linkAttributes_ = std::move(attributes); }
    std::uint32_t dataDetectorTypes() const { return detectors_; }
    void setDataDetectorTypes(std::uint32_t types) { detectors_ = types; }
    TextViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TextViewDelegate* delegate) { delegate_ = delegate; }

    // Links of the text: runs with a link attribute, and phone numbers when detected (as "tel:" addresses).
    std::vector<Link> links() const;
    // A tap on a link: opens its address through the application unless the text view is editable
    // or not selectable, or the delegate declines. True when the address was handed over.
    bool openLink(const Link& link);

    bool type(const std::string& characters);
    bool deleteBackward();

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;
    bool wantsKeyboard() const override { return editable_; }
    bool handleTap(View& hit, Point location) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    void draw(DrawingContext& drawing) const override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    bool defaultIsAccessibilityElement() const override { return true; }
    std::string defaultAccessibilityValue() const override { return text_; }
    AccessibilityTraits defaultAccessibilityTraits() const override {
        return editable_ ? kTraitNone : kTraitStaticText;
    }

private:
    bool replace(TextRange range, const std::string& replacement);

    std::string text_;
    AttributedString attributed_;
    bool editable_ = true;
    bool selectable_ = true;
    EdgeInsets containerInset_{8, 0, 8, 0};
    std::vector<Rect> exclusionPaths_;
    TextAttributes linkAttributes_;
    std::uint32_t detectors_ = kDetectNone;
    WeakRef<TextViewDelegate> delegate_;
};

}  // namespace platform::ui
