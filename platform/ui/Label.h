#pragma once

#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/View.h"

namespace platform::ui {

enum class TextAlignment { natural, left, center, right, justified };
enum class LineBreakMode { byWordWrapping, byCharWrapping, byClipping, byTruncatingHead, byTruncatingTail, byTruncatingMiddle };

// Read-only text. Setting plain text makes one run in the label's font and colour; an attributed
// text keeps its runs.
class Label : public View {
public:
    using View::View;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const AttributedString& attributedText() const { return attributed_; }
    void setAttributedText(AttributedString text);

    const Font& font() const { return font_; }
    void setFont(Font font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines) { lines_ = lines; invalidateIntrinsicContentSize(); }
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreak_ = mode; }
    bool adjustsFontSizeToFitWidth() const { return fitsWidth_; }
    void setAdjustsFontSizeToFitWidth(bool fits) { fitsWidth_ = fits; }
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double factor) { minimumScale_ = factor; }
    // With a font from FontMetrics, the font follows later changes of the text size.
    bool adjustsFontForContentSizeCategory() const { return adjustsFont_; }
    void setAdjustsFontForContentSizeCategory(bool adjusts) { adjustsFont_ = adjusts; }

    Size intrinsicContentSize() const override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

protected:
    bool defaultIsAccessibilityElement() const override { return true; }
    std::string defaultAccessibilityLabel() const override { return text_; }
    AccessibilityTraits defaultAccessibilityTraits() const override { return kTraitStaticText; }

private:
    std::string text_;
    AttributedString attributed_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::natural;
    int lines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::byTruncatingTail;
    bool fitsWidth_ = false;
    double minimumScale_ = 0;
    bool adjustsFont_ = false;
};

// The font again for the current text size, when it came from FontMetrics.
Font rescaledForContentSize(const Font& font);

}  // namespace platform::ui
