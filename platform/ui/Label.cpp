#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/TextPainter.h"

namespace platform::ui {

void TextAppearance::followTextSize(const TraitCollection& previous, const TraitCollection& now) {
    if (!adjustsFont_ || !font_.scalingStyle() ||
        previous.preferredContentSizeCategory == now.preferredContentSizeCategory) {
        return;
    }
    setFont(FontMetrics(*font_.scalingStyle()).scaledFont(font_, now));
}

void Label::setText(std::string text) {
    text_ = std::move(text);
    attributed_ = AttributedString(text_, plainTextAttributes(font(), textColor()));
    invalidateIntrinsicContentSize();
}

void Label::setAttributedText(AttributedString text) {
    attributed_ = std::move(text);
    text_ = attributed_.string();
    invalidateIntrinsicContentSize();
}

void Label::setFont(Font font) {
    TextAppearance::setFont(std::move(font));
    if (attributed_.runs().size() == 1)
        attributed_ = AttributedString(text_, plainTextAttributes(this->font(), textColor()));
    invalidateIntrinsicContentSize();
}

void Label::setTextColor(Color color) {
    TextAppearance::setTextColor(color);
    if (attributed_.runs().size() == 1) attributed_ = AttributedString(text_, plainTextAttributes(font(), textColor()));
}

Size Label::intrinsicContentSize() const {
    if (text_.empty()) return {0, 0};
    double width = 0;
    for (const auto& run : attributed_.runs()) {
        const Font& runFont = run.attributes.font.value_or(font());
        width += TextPainter::width(run.text, runFont).value_or(runFont.estimatedWidth(run.text));
    }
    width = std::ceil(width);  // whole points, so frames laid out around text stay whole
    const auto newlines = static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
    const int lines = lines_ == 0 ? newlines + 1 : std::min(lines_, newlines + 1);
    return {width, font().lineHeight() * lines};
}

void Label::traitCollectionDidChange(const TraitCollection& previous) { followTextSize(previous, traitCollection()); }

}  // namespace platform::ui
