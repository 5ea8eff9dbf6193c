#pragma once

#include <functional>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

class ScrollView;

class ScrollViewDelegate : public virtual Lifetime {
public:
    virtual void scrollViewDidScroll(ScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
    // A flicked content has come to rest (after the drag ended with `decelerate` true).
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
};

enum class KeyboardDismissMode { none, onDrag, interactive };

// A view whose content, larger than itself, moves under it: the content offset is the bounds origin.
class ScrollView : public View {
public:
    using View::View;

    Size contentSize() const { return contentSize_; }
    // Lists set it whenever their rows or items are laid out; a change tells the observers.
    virtual void setContentSize(Size size);
    void observeContentSize(std::function<void(ScrollView&)> observer) {
        sizeObservers_.push_back(std::move(observer));
    }
    Point contentOffset() const { return bounds().origin; }
    // Tells the delegate it scrolled; an animated change also ends its scrolling animation later.
    void setContentOffset(Point offset, bool animated = false);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(EdgeInsets inset) { contentInset_ = inset; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    KeyboardDismissMode keyboardDismissMode() const { return keyboardDismissMode_; }
    void setKeyboardDismissMode(KeyboardDismissMode mode) { keyboardDismissMode_ = mode; }
    ScrollViewDelegate* scrollDelegate() const { return scrollDelegate_.get(); }
    void setScrollDelegate(ScrollViewDelegate* delegate) { scrollDelegate_ = delegate; }
    // The offset that shows the rectangle (content coordinates), moved as little as needed.
    void scrollRectToVisible(Rect rect, bool animated);

    // A finger drags the content to the offset: nothing when scrolling is off; a drag may end editing.
    void drag(Point offset);
    // A finger drags the content to the offset and lets go while it moves: the drag ends decelerating
    // and the content comes to rest there (at the nearest page when paging), which the delegate hears
    // on the main queue.
    void flick(Point offset);

protected:
    // The largest offset the content allows, with the insets.
    Point maximumOffset() const;
    virtual void didScroll() {}

private:
    Size contentSize_;
    EdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    KeyboardDismissMode keyboardDismissMode_ = KeyboardDismissMode::none;
    WeakRef<ScrollViewDelegate> scrollDelegate_;
    std::vector<std::function<void(ScrollView&)>> sizeObservers_;
};

enum class StackAxis { horizontal, vertical };
enum class StackAlignment { fill, leading, firstBaseline, center, trailing, lastBaseline };
enum class StackDistribution { fill, fillEqually, fillProportionally, equalSpacing, equalCentering };

// Lines up its arranged subviews along an axis. Arranged views are subviews too; a view removed from
// the stack's subviews leaves the arranged list, while removeArrangedSubview keeps it a subview.
class StackView : public View {
public:
    explicit StackView(std::vector<std::shared_ptr<View>> arranged = {});

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    void addArrangedSubview(std::shared_ptr<View> view);
    void insertArrangedSubview(std::shared_ptr<View> view, size_t index);
    void removeArrangedSubview(View* view);

    StackAxis axis() const { return axis_; }
    void setAxis(StackAxis axis) { axis_ = axis; }
    StackAlignment alignment() const { return alignment_; }
    void setAlignment(StackAlignment alignment) { alignment_ = alignment; }
    StackDistribution distribution() const { return distribution_; }
    void setDistribution(StackDistribution distribution) { distribution_ = distribution; }
    double spacing() const { return spacing_; }
    void setSpacing(double spacing) { spacing_ = spacing; }
    bool isLayoutMarginsRelativeArrangement() const { return marginsRelative_; }
    void setLayoutMarginsRelativeArrangement(bool relative) { marginsRelative_ = relative; }

    void willRemoveSubview(View* view) override;

private:
    std::vector<std::shared_ptr<View>> arranged_;
    StackAxis axis_ = StackAxis::horizontal;
    StackAlignment alignment_ = StackAlignment::fill;
    StackDistribution distribution_ = StackDistribution::fill;
    double spacing_ = 0;
    bool marginsRelative_ = false;
};

}  // namespace platform::ui
