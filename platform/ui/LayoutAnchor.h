/*
 * Describes layout relations as typed anchors, each naming a view, optionally one of its guides,
 * and an attribute. An anchor method passes its relation and operands to make() or
 * makeSystemSpacing() in the base class, which return a new constraint that the caller still has
 * to activate. Separate classes for horizontal, vertical and size anchors let the compiler reject
 * a mix of axes. Anchors are small values that do not own their view, so they can be created on
 * demand and dropped once the constraint exists.
 */
#pragma once

#include <memory>
#include <string>

namespace platform::ui {

class View;
class LayoutConstraint;

// notAnAttribute fills the second side of a constraint that has only a constant.
enum class LayoutAttribute {
    notAnAttribute,
    left,
    right,
    top,
    bottom,
    leading,
    trailing,
    width,
    height,
    centerX,
    centerY,
    firstBaseline,
    lastBaseline,
};

// The order matters: LayoutConstraint::description() uses the numeric value as an index into its
// table of signs.
enum class LayoutRelation { lessThanOrEqual, equal, greaterThanOrEqual };
// none means the view's own edges rather than an inset area of it.
enum class LayoutGuideKind { none, safeArea, margins };

std::string toString(LayoutAttribute attribute);

// One side of a constraint: a view, or one of a view's guides (safe area, margins).
struct LayoutItem {
    // Not owning; a constraint keeps a weak reference beside it and asks that one whether the view
    // still exists.
    View* view = nullptr;
    LayoutGuideKind guide = LayoutGuideKind::none;
    // Compares the view's address and the guide, so a view and its own safe area are different
    // items.
    bool operator==(const LayoutItem&) const = default;
};

class LayoutAnchorBase {
public:
    LayoutAnchorBase(View* view, LayoutAttribute attribute, LayoutGuideKind guide = LayoutGuideKind::none)
        : item_{view, guide}, attribute_(attribute) {}
    const LayoutItem& item() const { return item_; }
    LayoutAttribute attribute() const { return attribute_; }

protected:
    // A null other gives a constraint against the constant alone; otherwise this anchor relates to
    // multiplier × other + constant.
    std::shared_ptr<LayoutConstraint> make(LayoutRelation relation, const LayoutAnchorBase* other, double multiplier,
                                           double constant) const;
    // This anchor (relation) other + multiplier × the system spacing between the two.
    std::shared_ptr<LayoutConstraint> makeSystemSpacing(LayoutRelation relation, const LayoutAnchorBase& other,
                                                        double multiplier) const;

private:
    LayoutItem item_;
    LayoutAttribute attribute_;
};

// Anchors make inactive constraints between edges, centres or sizes of the same axis.
template <class Self>
class AxisAnchor : public LayoutAnchorBase {
public:
    using LayoutAnchorBase::LayoutAnchorBase;
    // Self is the concrete anchor class, so a leading anchor accepts another horizontal one but
    // not a top anchor. The constant is added to the other side: a leading edge equal to another
    // at 20 with constant 8 lies at 28.
    std::shared_ptr<LayoutConstraint> constraintEqualTo(const Self& other, double constant = 0) const {
        return make(LayoutRelation::equal, &other, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualTo(const Self& other, double constant = 0) const {
        return make(LayoutRelation::greaterThanOrEqual, &other, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualTo(const Self& other, double constant = 0) const {
        return make(LayoutRelation::lessThanOrEqual, &other, 1, constant);
    }
};

// The system spacing is the kit's standard spacing between views; between two baselines it comes from
// the fonts when the layout runs, so it follows the user's text size.
class XAxisAnchor : public AxisAnchor<XAxisAnchor> {
public:
    using AxisAnchor::AxisAnchor;
    // This anchor is the one placed after the other. Unless both attributes are baselines the
    // spacing is 8, so a multiplier of 2 asks for a gap of 16.
    std::shared_ptr<LayoutConstraint> constraintEqualToSystemSpacingAfter(const XAxisAnchor& other,
                                                                          double multiplier = 1) const {
        return makeSystemSpacing(LayoutRelation::equal, other, multiplier);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToSystemSpacingAfter(const XAxisAnchor& other,
                                                                                       double multiplier = 1) const {
        return makeSystemSpacing(LayoutRelation::greaterThanOrEqual, other, multiplier);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToSystemSpacingAfter(const XAxisAnchor& other,
                                                                                    double multiplier = 1) const {
        return makeSystemSpacing(LayoutRelation::lessThanOrEqual, other, multiplier);
    }
};

// Vertical anchors are where the font-based spacing applies, since both baseline attributes belong
// to this axis.
class YAxisAnchor : public AxisAnchor<YAxisAnchor> {
public:
    using AxisAnchor::AxisAnchor;
    // This anchor must be the lower one: between two baselines, the spacing is taken first from
    // the label on this side, and from the other side only if this one is not a label.
    std::shared_ptr<LayoutConstraint> constraintEqualToSystemSpacingBelow(const YAxisAnchor& other,
                                                                          double multiplier = 1) const {
        return makeSystemSpacing(LayoutRelation::equal, other, multiplier);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToSystemSpacingBelow(const YAxisAnchor& other,
                                                                                       double multiplier = 1) const {
        return makeSystemSpacing(LayoutRelation::greaterThanOrEqual, other, multiplier);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToSystemSpacingBelow(const YAxisAnchor& other,
                                                                                    double multiplier = 1) const {
        return makeSystemSpacing(LayoutRelation::lessThanOrEqual, other, multiplier);
    }
};

// Sizes can also be scaled or compared with a plain number, which positions on an axis do not
// offer here.
class DimensionAnchor : public AxisAnchor<DimensionAnchor> {
public:
    using AxisAnchor::AxisAnchor;
    // Takes all three arguments, so a call with two still means other plus constant. With
    // multiplier 0.5 and constant 10, a width of 200 on the other side gives 110. Declaring this
    // overload hides the inherited one, hence the using declaration after it.
    std::shared_ptr<LayoutConstraint> constraintEqualTo(const DimensionAnchor& other, double multiplier,
                                                        double constant) const {
        return make(LayoutRelation::equal, &other, multiplier, constant);
    }
    using AxisAnchor::constraintEqualTo;
    // The null other leaves the second item empty, and the multiplier of 1 has nothing to scale.
    std::shared_ptr<LayoutConstraint> constraintEqualToConstant(double constant) const {
        return make(LayoutRelation::equal, nullptr, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToConstant(double constant) const {
        return make(LayoutRelation::greaterThanOrEqual, nullptr, 1, constant);
    }
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToConstant(double constant) const {
        return make(LayoutRelation::lessThanOrEqual, nullptr, 1, constant);
    }
};

// A view's safe area or margins, as anchors.
class LayoutGuide {
public:
    // The guide has no frame of its own; it only stamps its kind on the anchors it hands out, and
    // they name the owner as their view.
    LayoutGuide(View* owner, LayoutGuideKind kind) : owner_(owner), kind_(kind) {}
    XAxisAnchor leadingAnchor() const { return {owner_, LayoutAttribute::leading, kind_}; }
    XAxisAnchor trailingAnchor() const { return {owner_, LayoutAttribute::trailing, kind_}; }
    XAxisAnchor leftAnchor() const { return {owner_, LayoutAttribute::left, kind_}; }
    XAxisAnchor rightAnchor() const { return {owner_, LayoutAttribute::right, kind_}; }
    XAxisAnchor centerXAnchor() const { return {owner_, LayoutAttribute::centerX, kind_}; }
    YAxisAnchor topAnchor() const { return {owner_, LayoutAttribute::top, kind_}; }
    YAxisAnchor bottomAnchor() const { return {owner_, LayoutAttribute::bottom, kind_}; }
    YAxisAnchor centerYAnchor() const { return {owner_, LayoutAttribute::centerY, kind_}; }
    DimensionAnchor widthAnchor() const { return {owner_, LayoutAttribute::width, kind_}; }
    DimensionAnchor heightAnchor() const { return {owner_, LayoutAttribute::height, kind_}; }

private:
    // Not owning, so the guide must not be used to make anchors after its view is gone.
    View* owner_;
    LayoutGuideKind kind_;
};

}  // namespace platform::ui
