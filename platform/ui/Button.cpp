/*
 * Keeps a button's titles, colours and images in maps by state and copies the values that apply
 * now into a label and an image view. The setters for those values and state changes both end in
 * refresh(), which also invalidates the intrinsic size; layoutSubviews() then places the two views
 * from the same current values. The switch and the page control hold one value each, change it in
 * handleTap() and send value-changed afterwards, so a receiver reads the new value.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/foundation/Localization.h"

namespace platform::ui {

Button::Button() : Button(Rect()) {}

Button::Button(Rect frame)
    : Control(frame), titleLabel_(std::make_shared<Label>()), imageView_(std::make_shared<ImageView>()) {
    titleLabel_->setFont(Font::system(18));
    // The button is itself the accessibility element and reads out the title, so the label must
    // not be offered a second time.
    titleLabel_->setIsAccessibilityElement(false);
    addSubview(imageView_);
    addSubview(titleLabel_);
    refresh();
}

// With selected and highlighted both set and values only for highlighted and normal, the exact
// state and selected find nothing and highlighted wins. When both single states have values,
// selected comes first.
template <class Value>
std::optional<Value> Button::lookUp(const std::map<std::uint32_t, Value>& values, std::uint32_t state) {
    for (std::uint32_t candidate : {state, state & kStateDisabled, state & kStateSelected, state & kStateHighlighted}) {
        // A flag that is not set masks down to the normal state. Skipping it keeps the normal
        // value from winning before the remaining flags are tried.
        if (candidate == kStateNormal) continue;
        if (const auto found = values.find(candidate); found != values.end()) return found->second;
    }
    if (const auto found = values.find(kStateNormal); found != values.end()) return found->second;
    return std::nullopt;
}

// No title removes the entry, so the state falls back to another one; an empty string is stored
// and hides the fallback.
void Button::setTitle(std::optional<std::string> title, std::uint32_t state) {
    if (title)
        titles_[state] = *title;
    else
        titles_.erase(state);
    refresh();
}

std::optional<std::string> Button::title(std::uint32_t state) const { return lookUp(titles_, state); }

// An attributed title found by fallback still beats a plain one for the exact state: attributed
// for normal wins over plain for highlighted.
std::optional<std::string> Button::currentTitle() const {
    if (auto attributed = currentAttributedTitle()) return attributed->string();
    return title(this->state());
}

void Button::setAttributedTitle(std::optional<AttributedString> title, std::uint32_t state) {
    if (title)
        attributedTitles_[state] = *title;
    else
        attributedTitles_.erase(state);
    refresh();
}

std::optional<AttributedString> Button::currentAttributedTitle() const { return lookUp(attributedTitles_, state()); }

void Button::setTitleColor(std::optional<Color> color, std::uint32_t state) {
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    refresh();
}

std::optional<Color> Button::titleColor(std::uint32_t state) const { return lookUp(titleColors_, state); }

// White when neither the state nor its fallbacks have a colour.
Color Button::currentTitleColor() const { return titleColor(state()).value_or(Color::white()); }

void Button::setImage(ImageRef image, std::uint32_t state) {
    if (image)
        images_[state] = std::move(image);
    else
        images_.erase(state);
    refresh();
}

ImageRef Button::image(std::uint32_t state) const { return lookUp(images_, state).value_or(nullptr); }

ImageRef Button::currentImage() const { return image(state()); }

void Button::refresh() {
    if (!titleLabel_) return;
    if (auto attributed = currentAttributedTitle()) {
        titleLabel_->setAttributedText(*attributed);
    } else {
        titleLabel_->setText(currentTitle().value_or(""));
    }
    titleLabel_->setTextColor(currentTitleColor());
    imageView_->setImage(currentImage());
    invalidateIntrinsicContentSize();
}

// Widths add up and the taller height counts. A 60 by 20 title and a 24 by 24 image with content
// insets of 10 give 104 by 44. Title and image insets are left out, as they only affect placing.
Size Button::intrinsicContentSize() const {
    const Size title = titleLabel_->intrinsicContentSize();
    const ImageRef image = currentImage();
    const Size picture = image ? image->size() : Size{};
    return {title.width + picture.width + contentInsets_.left + contentInsets_.right,
            std::max(title.height, picture.height) + contentInsets_.top + contentInsets_.bottom};
}

void Button::layoutSubviews() {
    const Rect content = inset(bounds(), contentInsets_);
    const ImageRef image = currentImage();
    Size picture = image ? image->size() : Size{};
    // An image larger than the room its insets leave is shrunk to fit, keeping its shape.
    const Rect room = inset(content, imageInsets_);
    // Also keeps the divisions below from dividing by zero when there is no image.
    if (picture.width > 0 && picture.height > 0) {
        // The 1.0 keeps small images from growing. An 80 by 40 image in a 40 by 40 room gets
        // min(1, 0.5, 1) and becomes 40 by 20.
        const double fit = std::min(
            {1.0, std::max(0.0, room.size.width) / picture.width, std::max(0.0, room.size.height) / picture.height});
        picture = {picture.width * fit, picture.height * fit};
    }
    const Size title = titleLabel_->intrinsicContentSize();
    // The image takes its width first and the title gets what is left: in 100 points, a 30 wide
    // image leaves a 90 wide title 70.
    const double titleWidth = std::min(title.width, std::max(0.0, content.size.width - picture.width));
    const double left = content.midX() - (picture.width + titleWidth) / 2;
    // A button that forces right to left shows its title first and the image after it.
    const bool imageLast = semanticContentAttribute() == SemanticContentAttribute::forceRightToLeft;
    const double imageX = imageLast ? left + titleWidth : left;
    const double titleX = imageLast ? left : left + picture.width;
    // Edge insets move the image and the title by half their difference, as the platform centres each in
    // its inset room.
    const auto shift = [](const EdgeInsets& insets) {
        // A left inset of 8 and a right one of 0 move the view 4 to the right; equal insets cancel
        // out.
        return Point{(insets.left - insets.right) / 2, (insets.top - insets.bottom) / 2};
    };
    const Point imageShift = shift(imageInsets_), titleShift = shift(titleInsets_);
    imageView_->setFrame(
        {imageX + imageShift.x, content.midY() - picture.height / 2 + imageShift.y, picture.width, picture.height});
    // Only the width was limited; the title keeps its full height and stays centred even when the
    // content area is lower.
    titleLabel_->setFrame(
        {titleX + titleShift.x, content.midY() - title.height / 2 + titleShift.y, titleWidth, title.height});
}

void Button::traitCollectionDidChange(const TraitCollection& previous) { invalidateIntrinsicContentSize(); }

// An empty title counts as none here, so a button with only an image is read by the image's name.
std::string Button::defaultAccessibilityLabel() const {
    if (auto title = currentTitle(); title && !title->empty()) return *title;
    const ImageRef image = currentImage();
    return image ? image->name() : "";
}

AccessibilityTraits Button::defaultAccessibilityTraits() const {
    return Control::defaultAccessibilityTraits() | kTraitButton;
}

// A disabled switch reports the tap as not handled. setOn() sends no action; only a tap does.
bool Switch::handleTap(View&, Point) {
    if (!isEnabled()) return false;
    on_ = !on_;
    sendActions(kValueChanged);
    return true;
}

std::string Switch::defaultAccessibilityValue() const { return localized(on_ ? "on" : "off"); }

void PageControl::setNumberOfPages(int pages) {
    pages_ = std::max(0, pages);
    // Fits the current page into the new count: going from 5 pages to 2 while on index 4 moves to
    // index 1.
    setCurrentPage(current_);
}

// With no pages the upper bound would be -1, below the lower one, which std::clamp does not allow;
// the inner max keeps it at 0.
void PageControl::setCurrentPage(int page) { current_ = std::clamp(page, 0, std::max(0, pages_ - 1)); }

bool PageControl::handleTap(View&, Point) {
    // The last page does not wrap round: at index 2 of 3 the tap is not handled and nothing is
    // sent.
    if (!isEnabled() || current_ + 1 >= pages_) return false;
    ++current_;
    sendActions(kValueChanged);
    return true;
}

std::string PageControl::defaultAccessibilityValue() const {
    // The index starts at 0 but is read out from 1.
    return localized("page") + " " + std::to_string(current_ + 1) + " " + localized("of") + " " +
           std::to_string(pages_);
}

}  // namespace platform::ui
