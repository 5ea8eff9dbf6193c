/*
 * Scrolls by rewriting the bounds origin, and keeps a stack's arranged list in step with its
 * subviews. Drags, flicks and programmatic scrolls meet in setContentOffset, which moves the
 * origin, runs the didScroll hook and then tells the delegate. scrollRectToVisible and flick clamp
 * to the insets and maximumOffset first, while setContentOffset and drag take the offset as given.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/Window.h"

namespace platform::ui {

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    // Iterates over a copy, since an observer that registers another one would otherwise
    // invalidate the loop.
    const auto observers = sizeObservers_;
    for (const auto& observer : observers) observer(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
    // The hook runs before the delegate is told, so a table has already placed its cells for the
    // new offset when the delegate looks.
    didScroll();
    if (ScrollViewDelegate* delegate = scrollDelegate()) delegate->scrollViewDidScroll(*this);
    if (!animated) return;
    // The offset is already final here; just the end callback waits 0.3 seconds. The weak
    // reference lets the view be destroyed meanwhile.
    WeakRef<ScrollView> self(this);
    DispatchQueue::main().asyncAfter(0.3, [self] {
        ScrollView* view = self.get();
        if (!view) return;
        if (ScrollViewDelegate* delegate = view->scrollDelegate()) delegate->scrollViewDidEndScrollingAnimation(*view);
    });
}

Point ScrollView::maximumOffset() const {
    const Size content = contentSize();
    // Never below the negative inset, which std::clamp needs as its upper bound. Content 300 high
    // in a view 500 high with a top inset of 20 gives max(-20, -200) = -20, so it cannot scroll.
    return {std::max(-contentInset_.left, content.width + contentInset_.right - bounds().size.width),
            std::max(-contentInset_.top, content.height + contentInset_.bottom - bounds().size.height)};
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
    Point offset = contentOffset();
    const Size size = bounds().size;
    // With the offset at 0 and a width of 100, a rectangle from 150 to 180 moves the offset to 80,
    // just enough to show its end.
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    else if (rect.maxX() > offset.x + size.width)
        offset.x = rect.maxX() - size.width;
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    else if (rect.maxY() > offset.y + size.height)
        offset.y = rect.maxY() - size.height;
    const Point most = maximumOffset();
    offset = {std::clamp(offset.x, -contentInset_.left, most.x), std::clamp(offset.y, -contentInset_.top, most.y)};
    if (offset != contentOffset()) setContentOffset(offset, animated);
}

void ScrollView::drag(Point offset) {
    if (!scrollEnabled_) return;
    if (ScrollViewDelegate* delegate = scrollDelegate()) delegate->scrollViewWillBeginDragging(*this);
    if (keyboardDismissMode_ != KeyboardDismissMode::none) {
        if (Window* w = window()) w->endEditing(true);
    }
    setContentOffset(offset);
    if (ScrollViewDelegate* delegate = scrollDelegate()) delegate->scrollViewDidEndDragging(*this, false);
}

void ScrollView::flick(Point offset) {
    if (!scrollEnabled_) return;
    if (ScrollViewDelegate* delegate = scrollDelegate()) delegate->scrollViewWillBeginDragging(*this);
    if (keyboardDismissMode_ != KeyboardDismissMode::none) {
        if (Window* w = window()) w->endEditing(true);
    }
    setContentOffset(offset);
    if (ScrollViewDelegate* delegate = scrollDelegate()) delegate->scrollViewDidEndDragging(*this, true);
    Point rest = offset;
    const Size page = bounds().size;
    if (pagingEnabled_ && page.width > 0 && page.height > 0) {
        // With pages 320 wide, an offset of 500 is 1.56 pages and rests at 640. The clamp below
        // may still pull it off a page boundary.
        rest = {std::round(offset.x / page.width) * page.width, std::round(offset.y / page.height) * page.height};
    }
    const Point most = maximumOffset();
    rest = {std::clamp(rest.x, -contentInset_.left, most.x), std::clamp(rest.y, -contentInset_.top, most.y)};
    // A corrected resting place is a second scroll, so the delegate hears scrollViewDidScroll
    // twice.
    if (rest != contentOffset()) setContentOffset(rest);
    WeakRef<ScrollView> self(this);
    DispatchQueue::main().async([self] {
        ScrollView* view = self.get();
        if (!view) return;
        if (ScrollViewDelegate* delegate = view->scrollDelegate()) delegate->scrollViewDidEndDecelerating(*view);
    });
}

StackView::StackView(std::vector<std::shared_ptr<View>> arranged) {
    for (auto& view : arranged) addArrangedSubview(std::move(view));
}

void StackView::addArrangedSubview(std::shared_ptr<View> view) {
    insertArrangedSubview(std::move(view), arranged_.size());
}

void StackView::insertArrangedSubview(std::shared_ptr<View> view, size_t index) {
    // A view already arranged is moved, not duplicated, and the index counts after its removal:
    // inserting a at 2 in a, b, c gives b, c, a.
    std::erase(arranged_, view);
    arranged_.insert(arranged_.begin() + static_cast<std::ptrdiff_t>(std::min(index, arranged_.size())), view);
    if (view->superview() != this) addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    setNeedsLayout();
}

void StackView::removeArrangedSubview(View* view) {
    std::erase_if(arranged_, [view](const auto& v) { return v.get() == view; });
    setNeedsLayout();
}

void StackView::willRemoveSubview(View* view) { removeArrangedSubview(view); }

}  // namespace platform::ui
