#pragma once

#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/View.h"

namespace platform::ui {

enum class TextAlignment { natural, left, center, right, justified };
enum class LineBreakMode {
    byWordWrapping,
    byCharWrapping,
    byClipping,
    byTruncatingHead,
    byTruncatingTail,
    byTruncatingMiddle
};

// Font, colour and alignment of a text, and whether the font follows the user's text size (for a
// font made by FontMetrics).
class TextAppearance {
public:
    explicit TextAppearance(Font font) : font_(std::move(font)) {}
    virtual ~TextAppearance() = default;

    const Font& font() const { return font_; }
    virtual void setFont(Font font) { font_ = std::move(font); }
    Color textColor() const { return textColor_; }
    virtual void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool adjustsFontForContentSizeCategory() const { return adjustsFont_; }
    void setAdjustsFontForContentSizeCategory(bool adjusts) { adjustsFont_ = adjusts; }

protected:
    // Scales the font again when it adjusts and the text size changed.
    void followTextSize(const TraitCollection& previous, const TraitCollection& now);

private:
    Font font_;
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::natural;
    bool adjustsFont_ = false;
};

// Read-only text. Setting plain text makes one run in the label's font and colour; an attributed
// text keeps its runs.
class Label : public View, public TextAppearance {
public:
    Label() : TextAppearance(Font::system(17)) {}
    explicit Label(Rect frame) : View(frame), TextAppearance(Font::system(17)) {}

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const AttributedString& attributedText() const { return attributed_; }
    void setAttributedText(AttributedString text);

    void setFont(Font font) override;
    void setTextColor(Color color) override;
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines) {
        lines_ = lines;
        invalidateIntrinsicContentSize();
    }
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreak_ = mode; }
    bool adjustsFontSizeToFitWidth() const { return fitsWidth_; }
    void setAdjustsFontSizeToFitWidth(bool fits) { fitsWidth_ = fits; }
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double factor) { minimumScale_ = factor; }
    // The width a text of several lines wraps at when its size is asked; at 0 the width the last layout
    // pass gave the label.
    double preferredMaxLayoutWidth() const { return preferredWidth_; }
    void setPreferredMaxLayoutWidth(double width) {
        preferredWidth_ = width;
        invalidateIntrinsicContentSize();
    }
    // Set by the layout pass: the width it gave the label. Answers whether the wrapped size changes.
    bool followLaidOutWidth(double width);

    Size intrinsicContentSize() const override;
    void draw(DrawingContext& drawing) const override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

protected:
    bool defaultIsAccessibilityElement() const override { return true; }
    std::string defaultAccessibilityLabel() const override { return text_; }
    AccessibilityTraits defaultAccessibilityTraits() const override { return kTraitStaticText; }

private:
    std::string text_;
    AttributedString attributed_;
    int lines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::byTruncatingTail;
    bool fitsWidth_ = false;
    double minimumScale_ = 0;
    double preferredWidth_ = 0;
    double laidOutWidth_ = 0;
};

}  // namespace platform::ui
