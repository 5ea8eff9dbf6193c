#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform::ui {

// A control with a title and an image per state. What the button shows (current title, image and
// colour) is the value for its exact state, else for disabled, selected or highlighted as it is
// in that state, else for the normal state.
class Button : public Control {
public:
    Button();
    explicit Button(Rect frame);

    void setTitle(std::optional<std::string> title, std::uint32_t state = kStateNormal);
    std::optional<std::string> title(std::uint32_t state) const;
    std::optional<std::string> currentTitle() const;
    void setAttributedTitle(std::optional<AttributedString> title, std::uint32_t state = kStateNormal);
    std::optional<AttributedString> currentAttributedTitle() const;
    void setTitleColor(std::optional<Color> color, std::uint32_t state = kStateNormal);
    std::optional<Color> titleColor(std::uint32_t state) const;
    Color currentTitleColor() const;
    void setImage(ImageRef image, std::uint32_t state = kStateNormal);
    ImageRef image(std::uint32_t state) const;
    ImageRef currentImage() const;

    // The views the button shows its title and image in, kept up to date with its state.
    Label& titleLabel() { return *titleLabel_; }
    ImageView& imageView() { return *imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(EdgeInsets insets) {
        contentInsets_ = insets;
        invalidateIntrinsicContentSize();
    }
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets insets) { titleInsets_ = insets; }
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets insets) { imageInsets_ = insets; }

    Size intrinsicContentSize() const override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    // Image then title (title then image when the button forces right to left), centred together
    // inside the content insets.
    void layoutSubviews() override;

protected:
    void stateDidChange() override { refresh(); }
    bool defaultIsAccessibilityElement() const override { return true; }
    std::string defaultAccessibilityLabel() const override;
    AccessibilityTraits defaultAccessibilityTraits() const override;

private:
    template <class Value>
    static std::optional<Value> lookUp(const std::map<std::uint32_t, Value>& values, std::uint32_t state);
    void refresh();

    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::map<std::uint32_t, std::string> titles_;
    std::map<std::uint32_t, AttributedString> attributedTitles_;
    std::map<std::uint32_t, Color> titleColors_;
    std::map<std::uint32_t, ImageRef> images_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
};

// An on/off switch; a tap flips it and sends value-changed.
class Switch : public Control {
public:
    using Control::Control;
    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false) { on_ = on; }
    std::optional<Color> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> color) { onTint_ = color; }
    bool handleTap(View& hit, Point location) override;

protected:
    bool defaultIsAccessibilityElement() const override { return true; }
    std::string defaultAccessibilityValue() const override;
    AccessibilityTraits defaultAccessibilityTraits() const override {
        return Control::defaultAccessibilityTraits() | kTraitButton;
    }

private:
    bool on_ = false;
    std::optional<Color> onTint_;
};

// Dots for pages; a tap moves to the next page and sends value-changed.
class PageControl : public Control {
public:
    using Control::Control;
    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }
    std::optional<Color> pageIndicatorTintColor() const { return pageTint_; }
    void setPageIndicatorTintColor(std::optional<Color> color) { pageTint_ = color; }
    std::optional<Color> currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> color) { currentTint_ = color; }
    bool handleTap(View& hit, Point location) override;

protected:
    bool defaultIsAccessibilityElement() const override { return true; }
    std::string defaultAccessibilityValue() const override;
    AccessibilityTraits defaultAccessibilityTraits() const override { return kTraitAdjustable; }

private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<Color> pageTint_;
    std::optional<Color> currentTint_;
};

}  // namespace platform::ui
