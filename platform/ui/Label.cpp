#include "platform/ui/Label.h"

#include <algorithm>

namespace platform::ui {

Font rescaledForContentSize(const Font& font) {
    if (!font.scalingStyle()) return font;
    return FontMetrics(*font.scalingStyle()).scaledFont(font);
}

void Label::setText(std::string text) {
    text_ = std::move(text);
    attributed_ = AttributedString(text_, plainTextAttributes(font_, textColor_));
    invalidateIntrinsicContentSize();
}

void Label::setAttributedText(AttributedString text) {
    attributed_ = std::move(text);
    text_ = attributed_.string();
    invalidateIntrinsicContentSize();
}

void Label::setFont(Font font) {
    font_ = std::move(font);
    if (!text_.empty() && attributed_.runs().size() == 1) attributed_ = AttributedString(text_, plainTextAttributes(font_, textColor_));
    invalidateIntrinsicContentSize();
}

void Label::setTextColor(Color color) {
    textColor_ = color;
    if (!text_.empty() && attributed_.runs().size() == 1) attributed_ = AttributedString(text_, plainTextAttributes(font_, textColor_));
}

Size Label::intrinsicContentSize() const {
    if (text_.empty()) return {0, 0};
    double width = 0;
    for (const auto& run : attributed_.runs()) width += run.attributes.font.value_or(font_).estimatedWidth(run.text);
    const auto newlines = static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
    const int lines = lines_ == 0 ? newlines + 1 : std::min(lines_, newlines + 1);
    return {width, font_.lineHeight() * lines};
}

void Label::traitCollectionDidChange(const TraitCollection& previous) {
    if (adjustsFont_ && previous.preferredContentSizeCategory != traitCollection().preferredContentSizeCategory) {
        setFont(rescaledForContentSize(font_));
    }
}

}  // namespace platform::ui
