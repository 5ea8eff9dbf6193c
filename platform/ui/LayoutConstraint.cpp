/*
 * Builds constraints from anchors, installs them on a view and describes them in text. Activation
 * finds the nearest common ancestor of the items and adds the constraint to that view's list,
 * which then shares ownership of it; deactivation takes it off again. Both tell View that the
 * layout changed. The items are held by weak references, so a constraint can outlive its views,
 * and each use has to allow for a missing one.
 */
#include "platform/ui/LayoutConstraint.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

// The view comes separately from the item because the item's raw pointer may be stale; callers
// pass what the weak reference still yields.
std::string itemName(const LayoutItem& item, const View* view) {
    std::string name = view ? view->layoutName() : "(gone)";
    if (item.guide == LayoutGuideKind::safeArea) name += ".safeArea";
    if (item.guide == LayoutGuideKind::margins) name += ".margins";
    return name;
}

// Stream formatting keeps whole values short: 8 reads "8", where std::to_string would give
// "8.000000".
std::string number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// The nearest view that both views are in (either may be the other).
View* commonAncestor(View* a, View* b) {
    // Without a second view, as for a fixed width, the constraint is installed on the first view
    // itself.
    if (!b) return a;
    // Climbing from a upwards makes the first match the nearest. For two siblings, a itself fails
    // and their superview matches; if b is a's superview, the equality test finds it.
    for (View* candidate = a; candidate; candidate = candidate->superview()) {
        if (b == candidate || b->isDescendant(candidate)) return candidate;
    }
    return nullptr;
}

}  // namespace

std::string toString(LayoutAttribute attribute) {
    switch (attribute) {
        case LayoutAttribute::left:
            return "left";
        case LayoutAttribute::right:
            return "right";
        case LayoutAttribute::top:
            return "top";
        case LayoutAttribute::bottom:
            return "bottom";
        case LayoutAttribute::leading:
            return "leading";
        case LayoutAttribute::trailing:
            return "trailing";
        case LayoutAttribute::width:
            return "width";
        case LayoutAttribute::height:
            return "height";
        case LayoutAttribute::centerX:
            return "centerX";
        case LayoutAttribute::centerY:
            return "centerY";
        case LayoutAttribute::firstBaseline:
            return "firstBaseline";
        case LayoutAttribute::lastBaseline:
            return "lastBaseline";
        case LayoutAttribute::notAnAttribute:
            break;
    }
    return "none";
}

std::shared_ptr<LayoutConstraint> LayoutAnchorBase::make(LayoutRelation relation, const LayoutAnchorBase* other,
                                                         double multiplier, double constant) const {
    // Stays empty for a constant-only constraint. That differs from an item whose view has gone,
    // and setActive() relies on the difference.
    std::optional<LayoutItem> second;
    if (other) second = other->item_;
    return std::make_shared<LayoutConstraint>(item_, attribute_, relation, second,
                                              other ? other->attribute_ : LayoutAttribute::notAnAttribute, multiplier,
                                              constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchorBase::makeSystemSpacing(LayoutRelation relation,
                                                                      const LayoutAnchorBase& other,
                                                                      double multiplier) const {
    // The constant stays 0 and only the number of spacings is stored, so their size can be worked
    // out afresh from the current fonts.
    auto constraint = make(relation, &other, 1, 0);
    constraint->setSystemSpacingMultiplier(multiplier);
    return constraint;
}

LayoutConstraint::LayoutConstraint(LayoutItem first, LayoutAttribute firstAttribute, LayoutRelation relation,
                                   std::optional<LayoutItem> second, LayoutAttribute secondAttribute, double multiplier,
                                   double constant)
    : first_(first),
      firstRef_(first.view),
      firstAttribute_(firstAttribute),
      relation_(relation),
      second_(second),
      secondRef_(second ? second->view : nullptr),
      secondAttribute_(secondAttribute),
      multiplier_(multiplier),
      constant_(constant) {}

double LayoutConstraint::systemSpacing() const {
    auto isBaseline = [](LayoutAttribute attribute) {
        return attribute == LayoutAttribute::firstBaseline || attribute == LayoutAttribute::lastBaseline;
    };
    // Both sides must be baselines; a baseline against a top edge gets the standard 8.
    if (!isBaseline(firstAttribute_) || !isBaseline(secondAttribute_)) return kStandardSpacing;
    // The first item is the one placed below the other.
    if (const auto* lower = dynamic_cast<const Label*>(firstItem())) return lower->font().lineHeight();
    if (const auto* upper = dynamic_cast<const Label*>(secondItem())) return upper->font().lineHeight();
    return kStandardSpacing;
}

// Also turns false when the view it was installed on is destroyed, as the reference is weak.
bool LayoutConstraint::isActive() const { return installedOn_.get() != nullptr; }

bool LayoutConstraint::involves(const View* view) const {
    // The null check matters: a constant-only constraint has a null second item, which a null view
    // would otherwise match.
    return view && (firstItem() == view || secondItem() == view);
}

void LayoutConstraint::setActive(bool active) {
    // Repeating the current state does nothing, so activating twice neither adds a second entry
    // nor raises the activation order.
    if (active == isActive()) return;
    if (!active) {
        uninstall();
        return;
    }
    View* first = firstItem();
    View* second = second_ ? secondItem() : nullptr;
    // A constraint made without a second item passes; one whose second view has since gone does
    // not.
    if (!first || (second_ && !second)) throw std::logic_error("cannot activate a constraint whose view is gone");
    View* ancestor = commonAncestor(first, second);
    if (!ancestor) {
        throw std::logic_error("cannot activate " + description() + ": its views have no common ancestor");
    }
    install(ancestor);
}

void LayoutConstraint::activate(const Constraints& constraints) {
    // Goes in list order, so later entries count as activated later. If one throws, those before
    // it stay active.
    for (const auto& constraint : constraints) constraint->setActive(true);
}

void LayoutConstraint::deactivate(const Constraints& constraints) {
    for (const auto& constraint : constraints) constraint->setActive(false);
}

void LayoutConstraint::install(View* on) {
    uninstall();
    static std::uint64_t activations = 0;  // the interface runs on the main thread only
    // Counted across all constraints, and renewed when one is switched off and on again, which
    // makes it the latest.
    activationOrder_ = ++activations;
    View::noteLayoutChange();
    installedOn_ = on;
    // Needs the constraint to be held by a shared_ptr already, as those from make() are;
    // shared_from_this() throws otherwise.
    on->constraints_.push_back(shared_from_this());
}

void LayoutConstraint::uninstall() {
    if (View* on = installedOn_.get()) {
        View::noteLayoutChange();
        std::erase_if(on->constraints_, [this](const auto& c) { return c.get() == this; });
    }
    installedOn_ = nullptr;
}

std::string LayoutConstraint::description() const {
    // In the order of LayoutRelation, whose value picks the entry.
    static const char* relations[] = {"<=", "==", ">="};
    std::string text = itemName(first_, firstItem()) + "." + toString(firstAttribute_) + " " +
                       relations[static_cast<int>(relation_)] + " ";
    // Neutral parts are left out: multiplier 2 and constant -8 read "a.top == b.bottom × 2 - 8",
    // while 1 and 0 leave just "a.top == b.bottom". The sign is written apart, so the number is
    // shown without it.
    if (second_) {
        text += itemName(*second_, secondItem()) + "." + toString(secondAttribute_);
        if (multiplier_ != 1) text += " × " + number(multiplier_);
        if (constant_ != 0) text += (constant_ > 0 ? " + " : " - ") + number(std::abs(constant_));
        if (systemSpacingMultiplier_ != 0) {
            text += (systemSpacingMultiplier_ > 0 ? " + " : " - ") + number(std::abs(systemSpacingMultiplier_)) +
                    " system spacing";
        }
    } else {
        // A constant is shown even at 0 here, since it is the whole right side.
        text += number(constant_);
    }
    if (priority_ != 1000) text += " @" + number(priority_);
    return text;
}

}  // namespace platform::ui
