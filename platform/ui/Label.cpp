/*
 * Keeps a label's text both as a plain string and as styled runs, which the setters hold in step
 * and the measuring reads. A new text or font invalidates the intrinsic size; a new colour does
 * not. The layout pass hands back the width it gave, which then becomes the wrapping width for
 * text of several lines.
 */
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
    // The call is virtual, so a label also restyles its run and invalidates its size.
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
    // Exactly one run counts as uniform text and is rebuilt in the new font; several runs keep
    // their own attributes.
    if (attributed_.runs().size() == 1)
        attributed_ = AttributedString(text_, plainTextAttributes(this->font(), textColor()));
    invalidateIntrinsicContentSize();
}

void Label::setTextColor(Color color) {
    TextAppearance::setTextColor(color);
    if (attributed_.runs().size() == 1) attributed_ = AttributedString(text_, plainTextAttributes(font(), textColor()));
}

// One line as wide as the text unless it may take several: then wrapped at the preferred width, or at
// the width layout gave it.
Size Label::intrinsicContentSize() const {
    if (text_.empty()) return {0, 0};
    // With two lines, a preferred width of 200 wins over a laid-out 320; at preferred 0 the 320 is
    // used.
    const double wrapWidth = lines_ == 1 ? 0 : preferredWidth_ > 0 ? preferredWidth_ : laidOutWidth_;
    const Size size = TextPainter::measure(attributed_, font(), wrapWidth, lines_);
    // Whole points, so frames laid out around text stay whole.
    return {std::ceil(size.width), std::max(size.height, font().lineHeight())};
}

bool Label::followLaidOutWidth(double width) {
    if (lines_ == 1 || preferredWidth_ > 0 || text_.empty() || std::abs(width - laidOutWidth_) < 0.5) return false;
    const Size before = intrinsicContentSize();
    // Stored between the two measurements, because intrinsicContentSize() reads it.
    laidOutWidth_ = width;
    return intrinsicContentSize() != before;
}

void Label::traitCollectionDidChange(const TraitCollection& previous) { followTextSize(previous, traitCollection()); }

}  // namespace platform::ui
