/*
 * Implements the view tree: geometry, subview ownership, window membership, constraints, layout,
 * hit testing and keyboard focus. A parent owns its subviews through shared pointers, and each
 * subview points back up through `superview_`, which most lookups here walk. Size changes resize
 * subviews by their masks and mark the view; `layoutIfNeeded` later solves constraints from the
 * top of the tree, then lays out the marked views. Entering or leaving a tree hands the window
 * down recursively and gathers the controller-owned views, which the window hears about last, once
 * the tree is consistent.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LayoutEngine.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

View::View() = default;

View::View(Rect frame) : frame_(frame), bounds_({0, 0}, frame.size) {}

View::~View() = default;

void View::setFrame(Rect frame) {
    noteAnimatedChange();
    if (translatesMask_ && frame != frame_) noteLayoutChange();
    const Size old = bounds_.size;
    frame_ = frame;
    bounds_.size = frame.size;
    // A pure move skips this: subview frames are relative to this view's bounds, so only a new
    // size affects them. `old` had to be saved before `bounds_` was overwritten, because the masks
    // work on the difference.
    if (old != frame.size) {
        resizeSubviews(old);
        setNeedsLayout();
    }
}

// Resizes around the centre, unlike `setFrame`, which keeps the given origin. A frame of (10, 10,
// 100, 50) has its centre at (60, 35); bounds of 40 x 20 turn it into (40, 25, 40, 20). A new
// bounds origin alone leaves the frame in place and only shifts the coordinates the subviews sit
// in.
void View::setBounds(Rect bounds) {
    noteAnimatedChange();
    if (translatesMask_ && bounds.size != bounds_.size) noteLayoutChange();
    const Size old = bounds_.size;
    const Point center = frame_.center();
    bounds_ = bounds;
    frame_ = Rect(center.x - bounds.size.width / 2, center.y - bounds.size.height / 2, bounds.size.width,
                  bounds.size.height);
    if (old != bounds.size) {
        resizeSubviews(old);
        setNeedsLayout();
    }
}

void View::setCenter(Point center) {
    noteAnimatedChange();
    frame_.origin = {center.x - frame_.size.width / 2, center.y - frame_.size.height / 2};
}

void View::setTransform(AffineTransform transform) {
    noteAnimatedChange();
    transform_ = transform;
}

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), subviews_.size()); }

// Puts the view at `index`, counted after it has left its old place. With subviews A, B, C,
// inserting A at 2 gives B, C, A. The clamp matters for `addSubview` too: it passes the old count
// of 3, but only two views remain once A is taken out.
void View::insertSubview(std::shared_ptr<View> view, size_t index) {
    noteLayoutChange();
    // Rejects null, this view and its ancestors. An ancestor as a subview would close a loop, and
    // the walks along `superview()` would never end.
    if (!view || view.get() == this || isDescendant(view.get())) throw std::logic_error("a view cannot contain itself");
    // Reordering under the same parent only edits the list, so the view keeps its window, focus
    // and constraints. Coming from another parent it goes through the full removal, which gives
    // those up.
    if (view->superview() == this) {
        std::erase(subviews_, view);
    } else if (view->superview()) {
        view->removeFromSuperview();
    }
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
    view->superview_ = this;
    std::vector<View*> roots;
    view->setWindowRecursively(window(), roots);
    setNeedsLayout();
    view->didMoveToSuperview();
    if (Window* w = window()) w->controllerViewsMoved(roots, true);
}

// Later subviews are in front: `hitTest` asks them first. `held` keeps the view alive between the
// erase and the push; a view that is not a subview is ignored.
void View::bringSubviewToFront(View* view) {
    auto found = std::find_if(subviews_.begin(), subviews_.end(), [view](const auto& v) { return v.get() == view; });
    if (found == subviews_.end()) return;
    auto held = *found;
    subviews_.erase(found);
    subviews_.push_back(held);
}

void View::sendSubviewToBack(View* view) {
    auto found = std::find_if(subviews_.begin(), subviews_.end(), [view](const auto& v) { return v.get() == view; });
    if (found == subviews_.end()) return;
    auto held = *found;
    subviews_.erase(found);
    subviews_.insert(subviews_.begin(), held);
}

// Takes the view out of its parent; does nothing without one. Focus and constraints are dealt with
// first because both checks climb the `superview_` chain, which is cut further down.
void View::removeFromSuperview() {
    View* parent = superview();
    if (!parent) return;
    noteLayoutChange();
    parent->willRemoveSubview(this);
    Window* oldWindow = window();
    if (View* responder = oldWindow ? oldWindow->firstResponder() : nullptr;
        responder && (responder == this || responder->isDescendant(this))) {
        oldWindow->makeFirstResponder(nullptr, true);  // keyboard focus cannot stay off screen
    }
    detachConstraintsLeavingTree();
    std::shared_ptr<View> self;
    for (const auto& v : parent->subviews_) {
        if (v.get() == this) self = v;  // keep this view alive while it leaves
    }
    std::erase_if(parent->subviews_, [this](const auto& v) { return v.get() == this; });
    superview_ = nullptr;
    parent->setNeedsLayout();
    std::vector<View*> roots;
    setWindowRecursively(nullptr, roots);
    didMoveToSuperview();
    // Told last, when the parent link, the window pointers and the view's own callbacks are all
    // done, so controllers see the finished state.
    if (oldWindow) oldWindow->controllerViewsMoved(roots, false);
}

// Constraints above this view that tie it (or a view inside it) to views outside it stop being active.
void View::detachConstraintsLeavingTree() {
    for (View* ancestor = superview(); ancestor; ancestor = ancestor->superview()) {
        // Works on a copy so that the loop stays valid while `uninstall` takes constraints off the
        // ancestor.
        const auto installed = ancestor->constraints_;
        for (const auto& constraint : installed) {
            View* first = constraint->firstItem();
            View* second = constraint->secondItem();
            const bool firstInside = first && (first == this || first->isDescendant(this));
            const bool secondInside = second && (second == this || second->isDescendant(this));
            // One end inside is enough, so a constraint held by an ancestor goes even when both
            // its ends are inside this view. Those held by this view or its subviews are not
            // visited and move along with it.
            if (firstInside || secondInside) constraint->uninstall();
        }
    }
}

// Strict: a view is not its own descendant, which is why callers also compare for equality.
bool View::isDescendant(const View* ancestor) const {
    for (const View* v = superview(); v; v = v->superview()) {
        if (v == ancestor) return true;
    }
    return false;
}

Window* View::window() const { return window_; }

// Sets the window on the whole subtree. A view is added to `controllerRoots` before its subviews,
// so outer controllers come first, while `didMoveToWindow` runs after them, innermost first. Views
// whose window stays the same are neither collected nor called.
void View::setWindowRecursively(Window* window, std::vector<View*>& controllerRoots) {
    const bool changed = window_ != window;
    window_ = window;
    if (changed && owner_) controllerRoots.push_back(this);
    for (const auto& subview : subviews_) subview->setWindowRecursively(window, controllerRoots);
    if (changed) didMoveToWindow();
}

View* View::viewWithTag(int tag) {
    if (tag_ == tag) return this;
    for (const auto& subview : subviews_) {
        if (View* found = subview->viewWithTag(tag)) return found;
    }
    return nullptr;
}

void View::setHidden(bool hidden) {
    noteAnimatedChange();
    hidden_ = hidden;
}

void View::setAlpha(double alpha) {
    noteAnimatedChange();
    alpha_ = std::clamp(alpha, 0.0, 1.0);
}

void View::setBackgroundColor(std::optional<Color> color) {
    noteAnimatedChange();
    backgroundColor_ = color;
}

// The nearest colour set on this view or above it wins, with a blue as the last resort. It is
// looked up on each call, so moving a view or recolouring an ancestor needs no update below.
Color View::tintColor() const {
    for (const View* v = this; v; v = v->superview()) {
        if (v->tintColor_) return *v->tintColor_;
    }
    return Color::rgb255(0, 122, 255);
}

void View::setTintColor(std::optional<Color> color) { tintColor_ = color; }

// How far the window's insets reach into this view. With a top inset of 47, a view starting at y =
// 20 in the window gets 27, and one starting at y = 100 gets 0 because negative overlaps are
// clamped. Without a window all insets are zero.
EdgeInsets View::safeAreaInsets() const {
    const Window* w = window();
    if (!w) return {};
    const EdgeInsets windowInsets = w->windowSafeAreaInsets();
    const Rect inWindow = convert(bounds_, w);
    const Rect windowBounds = w->bounds();
    return {std::max(0.0, windowInsets.top - inWindow.minY()), std::max(0.0, windowInsets.left - inWindow.minX()),
            std::max(0.0, inWindow.maxY() - (windowBounds.maxY() - windowInsets.bottom)),
            std::max(0.0, inWindow.maxX() - (windowBounds.maxX() - windowInsets.right))};
}

// Each item must be this view or lie inside it; a null item is accepted. The check comes before
// `install`, so a throw leaves this constraint uninstalled.
void View::addConstraint(std::shared_ptr<LayoutConstraint> constraint) {
    for (View* item : {constraint->firstItem(), constraint->secondItem()}) {
        if (item && item != this && !item->isDescendant(this)) {
            throw std::logic_error("cannot install " + constraint->description() + " on " + layoutName() +
                                   ": it names a view outside it");
        }
    }
    constraint->install(this);
}

// Stops at the first constraint that throws; those before it stay installed.
void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) addConstraint(constraint);
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    if (constraint->installedOn() == this) constraint->uninstall();
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) removeConstraint(constraint);
}

// Climbs to the top because `addConstraint` lets a constraint sit on any common ancestor of its
// items. Those held nearest to this view come first.
std::vector<std::shared_ptr<LayoutConstraint>> View::activeConstraintsInvolving() const {
    std::vector<std::shared_ptr<LayoutConstraint>> found;
    for (const View* v = this; v; v = v->superview()) {
        for (const auto& constraint : v->constraints_) {
            if (constraint->involves(this)) found.push_back(constraint);
        }
    }
    return found;
}

// Constraints are solved for the whole tree, since ones held higher up can decide this view's
// frame, but only marked views from here down are laid out.
void View::layoutIfNeeded() {
    View* top = this;
    while (top->superview()) top = top->superview();
    top->solveConstraints();
    // Taken after the first solve, so only changes made during the layout pass cause a second one.
    const std::uint64_t solved = layoutChanges_;
    layoutMarkedViews();
    // Lists place their cells while they lay out; the cells' own constraints are solved after.
    if (top->layoutEngine_ && layoutChanges_ != solved) top->layoutEngine_->layout();
}

// Creates the engine on first need: the search stops at the first view that holds constraints or
// is a stack view. A tree placed purely by frames gets no engine and repeats this search on each
// layout.
void View::solveConstraints() {
    if (!layoutEngine_) {
        bool asked = false;
        std::vector<const View*> pending{this};
        while (!pending.empty() && !asked) {
            const View* view = pending.back();
            pending.pop_back();
            asked = !view->constraints_.empty() || dynamic_cast<const StackView*>(view);
            for (const auto& subview : view->subviews_) pending.push_back(subview.get());
        }
        if (!asked) return;
        layoutEngine_ = std::make_unique<LayoutEngine>(*this);
    }
    layoutEngine_->layout();
}

void View::layoutMarkedViews() {
    noteAnimatedChange();
    if (needsLayout_) {
        // Cleared before the callbacks, so a `setNeedsLayout` made during them is kept for the
        // next pass instead of being wiped.
        needsLayout_ = false;
        ++layoutPasses_;
        ViewController* controller = owner_.get();
        if (controller) controller->viewWillLayoutSubviews();
        layoutSubviews();
        if (controller) controller->viewDidLayoutSubviews();
    }
    // Subviews come after their parent, so sizes just given to them are laid out in this same
    // pass. The copy keeps them alive and the loop valid if layout changes the list.
    const auto children = subviews_;
    for (const auto& subview : children) subview->layoutMarkedViews();
}

void View::layoutSubviews() {}

// Subviews follow a change of this view's size by their autoresizing mask: flexible sizes take the
// change, else flexible margins do.
void View::resizeSubviews(Size old) {
    const double dw = bounds_.size.width - old.width;
    const double dh = bounds_.size.height - old.height;
    for (const auto& subview : subviews_) {
        const std::uint32_t mask = subview->autoresizingMask_;
        if (mask == kFlexibleNone) continue;
        Rect frame = subview->frame();
        // Shares the change equally among the flexible parts of one axis. If the width grows by 30
        // with a flexible left margin and width, there are two parts: the origin moves by 15 and
        // the length grows by 15. A flexible trailing margin takes its share simply by what is
        // left over.
        auto spread = [](double delta, bool before, bool size, bool after, double& origin, double& length) {
            const int parts = before + size + after;
            if (parts == 0) return;
            if (before) origin += delta / parts;
            if (size) length += delta / parts;
        };
        spread(dw, mask & kFlexibleLeftMargin, mask & kFlexibleWidth, mask & kFlexibleRightMargin, frame.origin.x,
               frame.size.width);
        spread(dh, mask & kFlexibleTopMargin, mask & kFlexibleHeight, mask & kFlexibleBottomMargin, frame.origin.y,
               frame.size.height);
        // Going through `setFrame` carries the resize on to the subview's own subviews.
        subview->setFrame(frame);
    }
}

// A negative intrinsic length means the view has none on that axis, so the current frame's length
// stands in.
Size View::sizeThatFits(Size size) const {
    const Size intrinsic = intrinsicContentSize();
    return {intrinsic.width >= 0 ? intrinsic.width : frame_.size.width,
            intrinsic.height >= 0 ? intrinsic.height : frame_.size.height};
}

void View::sizeToFit() {
    const Size fitted = sizeThatFits(frame_.size);
    setFrame({frame_.origin, fitted});
}

LayoutPriority View::contentHuggingPriority(LayoutAxis axis) const {
    return axis == LayoutAxis::horizontal ? huggingH_ : huggingV_;
}

void View::setContentHuggingPriority(LayoutPriority priority, LayoutAxis axis) {
    (axis == LayoutAxis::horizontal ? huggingH_ : huggingV_) = priority;
}

LayoutPriority View::contentCompressionResistancePriority(LayoutAxis axis) const {
    return axis == LayoutAxis::horizontal ? resistanceH_ : resistanceV_;
}

void View::setContentCompressionResistancePriority(LayoutPriority priority, LayoutAxis axis) {
    (axis == LayoutAxis::horizontal ? resistanceH_ : resistanceV_) = priority;
}

std::string View::layoutName() const { return layoutName_.empty() ? "<view>" : layoutName_; }

TraitCollection View::traitCollection() const { return Screen::main().traitCollection(); }

void View::notifyTraitChange(const TraitCollection& previous) {
    traitCollectionDidChange(previous);
    const auto children = subviews_;
    for (const auto& subview : children) subview->notifyTraitChange(previous);
}

bool View::pointInside(Point point) const { return bounds_.contains(point); }

// Finds the frontmost view at a point given in this view's coordinates. Failing a test here rules
// out the whole subtree, so subviews are not hit where they stick out of these bounds.
View* View::hitTest(Point point) {
    if (!isFinite(frame_) || hidden_ || alpha_ <= 0.01 || !userInteractionEnabled_ || !pointInside(point))
        return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        if (View* hit = (*it)->hitTest(convert(point, it->get()))) return hit;
    }
    return this;
}

Point View::convert(Point point, const View* to) const {
    // Up to the window (or the top of this tree), then down into `to`.
    Point p = point;
    // Each step removes the bounds origin and adds the frame origin. With a frame origin of (10,
    // 20) and a bounds origin of (0, 50), the point (5, 60) becomes (15, 30) in the superview. The
    // top view is left out, so a null `to` yields coordinates in the top view's own space.
    for (const View* v = this; v->superview(); v = v->superview()) {
        p = {p.x - v->bounds_.origin.x + v->frame_.origin.x, p.y - v->bounds_.origin.y + v->frame_.origin.y};
    }
    if (!to) return p;
    std::vector<const View*> chain;
    for (const View* v = to; v->superview(); v = v->superview()) chain.push_back(v);
    // Reverses the upward steps from the outermost view inwards. The result only makes sense when
    // both views share the same top.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        p = {p.x - (*it)->frame_.origin.x + (*it)->bounds_.origin.x,
             p.y - (*it)->frame_.origin.y + (*it)->bounds_.origin.y};
    }
    return p;
}

Rect View::convert(Rect rect, const View* to) const { return {convert(rect.origin, to), rect.size}; }

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    // A recognizer belongs to one view at a time. Detaching comes first because it clears `view_`,
    // and it also prevents a second entry when the recognizer is already on this view.
    if (View* previous = recognizer->view()) previous->removeGestureRecognizer(recognizer.get());
    recognizer->view_ = this;
    recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer) {
    std::erase_if(recognizers_, [recognizer](const auto& r) {
        if (r.get() != recognizer) return false;
        r->view_ = nullptr;
        return true;
    });
}

bool View::isFirstResponder() const { return window_ && window_->firstResponder() == this; }

bool View::becomeFirstResponder() {
    Window* w = window();
    if (!w || !canBecomeFirstResponder()) return false;
    if (isFirstResponder()) return true;
    return w->makeFirstResponder(this);
}

// True means this view is not in focus afterwards, including when it never was. `window_` cannot
// be null past the check, because `isFirstResponder` requires it.
bool View::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    return window_->makeFirstResponder(nullptr);
}

// Ends editing only if the focus is on this view or inside it; focus elsewhere in the window is
// left alone and counts as success.
bool View::endEditing(bool force) {
    Window* w = window();
    if (!w) return true;
    View* responder = w->firstResponder();
    if (!responder || (responder != this && !responder->isDescendant(this))) return true;
    return w->makeFirstResponder(nullptr, force);
}

}  // namespace platform::ui
