#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Accessibility.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayoutAnchor.h"
#include "platform/ui/Object.h"
#include "platform/ui/Traits.h"

namespace platform::ui {

class GestureRecognizer;
class LayoutConstraint;
class LayoutEngine;
class DrawingContext;
class ViewController;
class Window;

enum AutoresizingMask : std::uint32_t {
    kFlexibleNone = 0,
    kFlexibleLeftMargin = 1,
    kFlexibleWidth = 2,
    kFlexibleRightMargin = 4,
    kFlexibleTopMargin = 8,
    kFlexibleHeight = 16,
    kFlexibleBottomMargin = 32,
};

enum class ContentMode { scaleToFill, scaleAspectFit, scaleAspectFill, center, top, bottom, left, right };
enum class SemanticContentAttribute { unspecified, forceLeftToRight, forceRightToLeft };
enum class LayoutAxis { horizontal, vertical };

using LayoutPriority = float;
inline constexpr LayoutPriority kPriorityRequired = 1000;
inline constexpr LayoutPriority kPriorityDefaultHigh = 750;
inline constexpr LayoutPriority kPriorityDefaultLow = 250;

struct AnimationOptions {
    enum class Curve { easeInOut, easeIn, easeOut, linear };
    Curve curve = Curve::easeInOut;
    bool allowUserInteraction = false;
};

// A rectangle on screen with subviews. Geometry is what the code sets (frames, bounds) or, for views
// that do not translate their autoresizing mask, what the active constraints solve to on
// layoutIfNeeded. Touches come from SimulatedUser.
class View : public virtual Lifetime {
public:
    View();
    explicit View(Rect frame);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry: the frame in the superview, the bounds in the view's own coordinates.
    Rect frame() const { return frame_; }
    virtual void setFrame(Rect frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(Rect bounds);
    Point center() const { return frame_.center(); }
    void setCenter(Point center);
    AffineTransform transform() const { return transform_; }
    void setTransform(AffineTransform transform);

    // The tree.
    View* superview() const { return superview_.get(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, size_t index);
    void bringSubviewToFront(View* view);
    void sendSubviewToBack(View* view);
    void removeFromSuperview();
    bool isDescendant(const View* ancestor) const;
    Window* window() const;
    View* viewWithTag(int tag);
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void willRemoveSubview(View*) {}
    // The controller whose root view this is.
    ViewController* viewController() const { return owner_.get(); }

    // Looks.
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color);
    // Inherited from the superview when not set; a system blue at the top.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    SemanticContentAttribute semanticContentAttribute() const { return semanticContentAttribute_; }
    void setSemanticContentAttribute(SemanticContentAttribute attribute) { semanticContentAttribute_ = attribute; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    Layer& layer() { return layer_; }
    const Layer& layer() const { return layer_; }

    // Layout.
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates) { translatesMask_ = translates; }
    std::uint32_t autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(std::uint32_t mask) { autoresizingMask_ = mask; }
    EdgeInsets layoutMargins() const { return layoutMargins_; }
    void setLayoutMargins(EdgeInsets margins) { layoutMargins_ = margins; }
    // The part of the window's safe insets that this view overlaps.
    EdgeInsets safeAreaInsets() const;
    // Constraints installed on this view (active ones whose items meet first here).
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
    void addConstraint(std::shared_ptr<LayoutConstraint> constraint);
    void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    void removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint);
    void removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    // Every active constraint that names this view, wherever installed.
    std::vector<std::shared_ptr<LayoutConstraint>> activeConstraintsInvolving() const;

    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    // Solves the constraints of the whole tree, then lays out this view and its subviews that are
    // marked (layoutSubviews, counted for tests).
    void layoutIfNeeded();
    virtual void layoutSubviews();
    int layoutPassCount() const { return layoutPasses_; }

    static constexpr double kNoIntrinsicMetric = -1;
    virtual Size intrinsicContentSize() const { return {kNoIntrinsicMetric, kNoIntrinsicMetric}; }
    // Draws the view's own content into a picture, over its background and below its subviews; a
    // plain view has none.
    virtual void draw(DrawingContext&) const {}
    void invalidateIntrinsicContentSize() {
        ++intrinsicInvalidations_;
        noteLayoutChange();
        setNeedsLayout();
    }
    // Counts changes that a layout pass must see (views added or removed, constraints activated,
    // frames and intrinsic sizes changed by code), so layoutIfNeeded solves again only after one.
    static void noteLayoutChange() { ++layoutChanges_; }
    int intrinsicContentSizeInvalidations() const { return intrinsicInvalidations_; }
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    LayoutPriority contentHuggingPriority(LayoutAxis axis) const;
    void setContentHuggingPriority(LayoutPriority priority, LayoutAxis axis);
    LayoutPriority contentCompressionResistancePriority(LayoutAxis axis) const;
    void setContentCompressionResistancePriority(LayoutPriority priority, LayoutAxis axis);

    XAxisAnchor leadingAnchor() { return {this, LayoutAttribute::leading}; }
    XAxisAnchor trailingAnchor() { return {this, LayoutAttribute::trailing}; }
    XAxisAnchor leftAnchor() { return {this, LayoutAttribute::left}; }
    XAxisAnchor rightAnchor() { return {this, LayoutAttribute::right}; }
    XAxisAnchor centerXAnchor() { return {this, LayoutAttribute::centerX}; }
    YAxisAnchor topAnchor() { return {this, LayoutAttribute::top}; }
    YAxisAnchor bottomAnchor() { return {this, LayoutAttribute::bottom}; }
    YAxisAnchor centerYAnchor() { return {this, LayoutAttribute::centerY}; }
    YAxisAnchor firstBaselineAnchor() { return {this, LayoutAttribute::firstBaseline}; }
    YAxisAnchor lastBaselineAnchor() { return {this, LayoutAttribute::lastBaseline}; }
    DimensionAnchor widthAnchor() { return {this, LayoutAttribute::width}; }
    DimensionAnchor heightAnchor() { return {this, LayoutAttribute::height}; }
    LayoutGuide safeAreaLayoutGuide() { return {this, LayoutGuideKind::safeArea}; }
    LayoutGuide layoutMarginsGuide() { return {this, LayoutGuideKind::margins}; }
    // The name constraint descriptions use: the name given in a visual format, else the type.
    std::string layoutName() const;
    void setLayoutName(std::string name) { layoutName_ = std::move(name); }
    // Tells views apart in the layout pass: unlike an address, never taken again by a later view.
    std::uint64_t layoutSerial() const { return layoutSerial_; }

    // Traits: the screen's. Told to every view of a window when they change.
    TraitCollection traitCollection() const;
    virtual void traitCollectionDidChange(const TraitCollection& previous) {}

    // Touches.
    virtual bool pointInside(Point point) const;
    // The deepest visible, interactive view under the point (in this view's coordinates).
    virtual View* hitTest(Point point);
    Point convert(Point point, const View* to) const;
    Rect convert(Rect rect, const View* to) const;
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // A finished tap landed on `hit` (this view or one inside it); true when this view took it.
    virtual bool handleTap(View& hit, Point location) { return false; }

    // Keyboard focus.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Whether the keyboard shows while this view is the first responder.
    virtual bool wantsKeyboard() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Ends editing of the first responder inside this view; with `force` it may not refuse.
    bool endEditing(bool force);

    // Accessibility. Unset values read the view's defaults (labels and buttons are elements, ...).
    // A view given an element list is a container, not an element, unless set otherwise.
    bool isAccessibilityElement() const {
        return accessibilityElement_.value_or(!accessibilityElements_ && defaultIsAccessibilityElement());
    }
    void setIsAccessibilityElement(bool element) { accessibilityElement_ = element; }
    // The views the reader visits inside this one, in this order, in place of its subviews; none
    // (the default) visits the subviews in tree order. Held weakly.
    const std::optional<std::vector<WeakRef<View>>>& accessibilityElements() const { return accessibilityElements_; }
    void setAccessibilityElements(std::optional<std::vector<WeakRef<View>>> elements) {
        accessibilityElements_ = std::move(elements);
    }
    std::string accessibilityLabel() const { return accessibilityLabel_.value_or(defaultAccessibilityLabel()); }
    void setAccessibilityLabel(std::optional<std::string> label) { accessibilityLabel_ = std::move(label); }
    std::string accessibilityHint() const { return accessibilityHint_; }
    void setAccessibilityHint(std::string hint) { accessibilityHint_ = std::move(hint); }
    std::string accessibilityValue() const { return accessibilityValue_.value_or(defaultAccessibilityValue()); }
    void setAccessibilityValue(std::optional<std::string> value) { accessibilityValue_ = std::move(value); }
    AccessibilityTraits accessibilityTraits() const {
        return accessibilityTraits_.value_or(defaultAccessibilityTraits());
    }
    void setAccessibilityTraits(AccessibilityTraits traits) { accessibilityTraits_ = traits; }
    bool accessibilityElementsHidden() const { return accessibilityElementsHidden_; }
    void setAccessibilityElementsHidden(bool hidden) { accessibilityElementsHidden_ = hidden; }
    bool accessibilityViewIsModal() const { return accessibilityViewIsModal_; }
    void setAccessibilityViewIsModal(bool modal) { accessibilityViewIsModal_ = modal; }
    bool shouldGroupAccessibilityChildren() const { return groupsAccessibilityChildren_; }
    void setShouldGroupAccessibilityChildren(bool group) { groupsAccessibilityChildren_ = group; }
    std::string accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string identifier) { accessibilityIdentifier_ = std::move(identifier); }
    virtual bool accessibilityPerformEscape() { return false; }

    // Animations on the main queue's clock: the new values are set at once, the completion runs
    // when the time is over (finished false when the animation was stopped before).
    using Completion = std::function<void(bool finished)>;
    static void animate(double duration, std::function<void()> animations, Completion completion = {});
    static void animate(double duration, double delay, AnimationOptions options, std::function<void()> animations,
                        Completion completion = {});
    static void animateKeyframes(double duration, double delay, std::function<void()> animations,
                                 Completion completion = {});
    static void addKeyframe(double relativeStart, double relativeDuration, std::function<void()> animations);
    static void performWithoutAnimation(const std::function<void()>& changes);
    // Animations whose completion has not run yet.
    static size_t runningAnimationCount();
    static bool isAnimating(const View& view);
    // Stops the animations changing the view; their completions run next with finished false.
    static void stopAnimations(const View& view);

protected:
    virtual bool defaultIsAccessibilityElement() const { return false; }
    virtual std::string defaultAccessibilityLabel() const { return ""; }
    virtual std::string defaultAccessibilityValue() const { return ""; }
    virtual AccessibilityTraits defaultAccessibilityTraits() const { return kTraitNone; }
    // Called when this view becomes or stops being the first responder.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
    // Marks the view as changed by the animation being set up, if any.
    void noteAnimatedChange();

private:
    friend class ViewController;
    friend class Window;
    friend class LayoutConstraint;
    void setWindowRecursively(Window* window, std::vector<View*>& controllerRoots);
    void detachConstraintsLeavingTree();
    void resizeSubviews(Size old);
    void notifyTraitChange(const TraitCollection& previous);
    void layoutMarkedViews();
    // Runs the layout pass from the top of the tree once any constraint or stack view asks for one.
    void solveConstraints();

    Rect frame_;
    Rect bounds_;
    AffineTransform transform_;
    WeakRef<View> superview_;
    Window* window_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    WeakRef<ViewController> owner_;
    bool hidden_ = false;
    double alpha_ = 1;
    std::optional<Color> backgroundColor_;
    std::optional<Color> tintColor_;
    bool clipsToBounds_ = false;
    ContentMode contentMode_ = ContentMode::scaleToFill;
    SemanticContentAttribute semanticContentAttribute_ = SemanticContentAttribute::unspecified;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    Layer layer_{*this};
    bool translatesMask_ = true;
    std::uint32_t autoresizingMask_ = kFlexibleNone;
    EdgeInsets layoutMargins_{8, 8, 8, 8};
    std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
    std::unique_ptr<LayoutEngine> layoutEngine_;
    static inline std::uint64_t layoutChanges_ = 0;  // the interface runs on the main thread only
    bool needsLayout_ = true;
    int layoutPasses_ = 0;
    int intrinsicInvalidations_ = 0;
    LayoutPriority huggingH_ = kPriorityDefaultLow, huggingV_ = kPriorityDefaultLow;
    LayoutPriority resistanceH_ = kPriorityDefaultHigh, resistanceV_ = kPriorityDefaultHigh;
    std::string layoutName_;
    static inline std::atomic<std::uint64_t> layoutSerials_{0};
    const std::uint64_t layoutSerial_ = ++layoutSerials_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::optional<bool> accessibilityElement_;
    std::optional<std::string> accessibilityLabel_;
    std::string accessibilityHint_;
    std::optional<std::string> accessibilityValue_;
    std::optional<AccessibilityTraits> accessibilityTraits_;
    std::optional<std::vector<WeakRef<View>>> accessibilityElements_;
    bool accessibilityElementsHidden_ = false;
    bool accessibilityViewIsModal_ = false;
    bool groupsAccessibilityChildren_ = false;
    std::string accessibilityIdentifier_;
};

}  // namespace platform::ui
