#include "platform/ui/LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <iostream>

#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

using layout::LinearExpression;
using layout::Relation;

// Kinds of constraints the pass makes itself, besides the ones code activates.
enum Kind {
    kUserConstraint,
    kFrameLeft,
    kFrameTop,
    kFrameWidth,
    kFrameHeight,
    kHugWidth,
    kResistWidth,
    kHugHeight,
    kResistHeight,
    kStackStart,
    kStackEnd,
    kStackGap,
    kStackSize,
    kStackCrossStart,
    kStackCrossEnd,
    kStackCrossHug,
    kStackGapAtLeast,
};

// Each step of priority weighs more than all steps below it together would in a small layout: 250
// weighs 100, 750 a million, 999 about 10^8.
double weightOf(float priority) {
    if (priority >= 1000) return layout::kRequiredWeight;
    return std::pow(10.0, std::max(1.0f, priority) / 125.0);
}

Relation relationOf(LayoutRelation relation) {
    switch (relation) {
        case LayoutRelation::lessThanOrEqual:
            return Relation::lessOrEqual;
        case LayoutRelation::greaterThanOrEqual:
            return Relation::greaterOrEqual;
        case LayoutRelation::equal:
            break;
    }
    return Relation::equal;
}

LinearExpression combine(const LinearExpression& a, double factor, const LinearExpression& b, double constant) {
    LinearExpression sum = a;
    for (const auto& term : b.terms) sum.terms.push_back({term.variable, term.coefficient * factor});
    sum.constant += b.constant * factor + constant;
    return sum;
}

bool sameShape(const LinearExpression& a, const LinearExpression& b) {
    if (a.terms.size() != b.terms.size()) return false;
    for (size_t i = 0; i < a.terms.size(); ++i) {
        if (a.terms[i].variable != b.terms[i].variable || a.terms[i].coefficient != b.terms[i].coefficient)
            return false;
    }
    return true;
}

bool isFinite(const LinearExpression& expression) {
    if (!std::isfinite(expression.constant)) return false;
    for (const auto& term : expression.terms) {
        if (!std::isfinite(term.coefficient)) return false;
    }
    return true;
}

// Solutions land within rounding of whole points; keep them whole so frames compare exactly.
double snapped(double value) {
    const double whole = std::round(value);
    return std::abs(value - whole) < 1e-6 ? whole : value;
}

// Read at each pass: between baselines it follows the labels' fonts.
double systemSpacingOf(const LayoutConstraint& constraint) {
    const double multiplier = constraint.systemSpacingMultiplier();
    return multiplier == 0 ? 0 : multiplier * constraint.systemSpacing();
}

}  // namespace

// Labels of several lines wrap at the width a pass gives them, which can change their height: solved
// again while that changes a wrapped size, a few passes at most.
void LayoutEngine::layout() {
    for (int pass = 0; pass < 4; ++pass) {
        bool wrappedAgain = false;
        for (View* view : solve()) {
            auto* label = dynamic_cast<Label*>(view);
            if (label && !label->translatesAutoresizingMaskIntoConstraints())
                wrappedAgain = label->followLaidOutWidth(label->frame().size.width) || wrappedAgain;
        }
        if (!wrappedAgain) return;
    }
}

std::vector<View*> LayoutEngine::solve() {
    std::vector<View*> views;
    collect(root_, views);
    wanted_.clear();
    for (View* view : views) {
        wantFrame(*view, view == &root_);
        if (!view->translatesAutoresizingMaskIntoConstraints()) wantIntrinsicSize(*view);
        if (auto* stack = dynamic_cast<StackView*>(view)) wantStack(*stack);
    }
    // In the order they were activated, so a conflict breaks the one that came last.
    std::vector<const LayoutConstraint*> active;
    for (View* view : views) {
        for (const auto& constraint : view->constraints()) {
            if (constraint->isActive()) active.push_back(constraint.get());
        }
    }
    std::sort(active.begin(), active.end(),
              [](const auto* a, const auto* b) { return a->activationOrder() < b->activationOrder(); });
    for (const auto* constraint : active) wantConstraint(*constraint);
    apply();
    setFrames(views);
    return views;
}

void LayoutEngine::collect(View& view, std::vector<View*>& views) {
    views.push_back(&view);
    variablesOf(view);
    for (const auto& subview : view.subviews()) collect(*subview, views);
}

LayoutEngine::ViewVariables& LayoutEngine::variablesOf(const View& view) {
    auto it = variables_.find(view.layoutSerial());
    if (it == variables_.end()) {
        it = variables_
                 .emplace(view.layoutSerial(), ViewVariables{solver_.addVariable(), solver_.addVariable(),
                                                             solver_.addVariable(), solver_.addVariable()})
                 .first;
    }
    return it->second;
}

// Every view's edges in the root's coordinates; a scroll view's offset does not move its content's layout.
LinearExpression LayoutEngine::anchor(const View& view, LayoutGuideKind guide, LayoutAttribute attribute) {
    const ViewVariables& v = variablesOf(view);
    EdgeInsets insets;
    if (guide == LayoutGuideKind::safeArea) insets = view.safeAreaInsets();
    if (guide == LayoutGuideKind::margins) insets = view.layoutMargins();
    const bool rightToLeft = view.semanticContentAttribute() == SemanticContentAttribute::forceRightToLeft;
    const bool baseline = attribute == LayoutAttribute::firstBaseline || attribute == LayoutAttribute::lastBaseline;
    const auto* label = baseline ? dynamic_cast<const Label*>(&view) : nullptr;
    const double lineHeight = label ? label->font().lineHeight() : 0;
    switch (attribute) {
        case LayoutAttribute::leading:
            return anchor(view, guide, rightToLeft ? LayoutAttribute::right : LayoutAttribute::left);
        case LayoutAttribute::trailing:
            return anchor(view, guide, rightToLeft ? LayoutAttribute::left : LayoutAttribute::right);
        case LayoutAttribute::left:
            return {{{v.left, 1}}, insets.left};
        case LayoutAttribute::right:
            return {{{v.left, 1}, {v.width, 1}}, -insets.right};
        case LayoutAttribute::top:
            return {{{v.top, 1}}, insets.top};
        case LayoutAttribute::bottom:
            return {{{v.top, 1}, {v.height, 1}}, -insets.bottom};
        case LayoutAttribute::width:
            return {{{v.width, 1}}, -insets.left - insets.right};
        case LayoutAttribute::height:
            return {{{v.height, 1}}, -insets.top - insets.bottom};
        case LayoutAttribute::centerX:
            return {{{v.left, 1}, {v.width, 0.5}}, (insets.left - insets.right) / 2};
        case LayoutAttribute::centerY:
            return {{{v.top, 1}, {v.height, 0.5}}, (insets.top - insets.bottom) / 2};
        // A label's baselines sit a line's ascent below its top and a descent above its bottom; other
        // views' baselines are their bottom.
        case LayoutAttribute::firstBaseline:
            if (label) return {{{v.top, 1}}, lineHeight * 0.8};
            return anchor(view, guide, LayoutAttribute::bottom);
        case LayoutAttribute::lastBaseline:
            if (label) return {{{v.top, 1}, {v.height, 1}}, -lineHeight * 0.2};
            return anchor(view, guide, LayoutAttribute::bottom);
        case LayoutAttribute::notAnAttribute:
            break;
    }
    return {};
}

void LayoutEngine::want(Key key, LinearExpression expression, Relation relation, double weight,
                        const LayoutConstraint* source, const View* view) {
    wanted_.push_back({key, Wanted{std::move(expression), relation, weight, source, view}});
}

// The root keeps its size; views that translate their autoresizing mask keep the frame code gave them.
void LayoutEngine::wantFrame(View& view, bool isRoot) {
    if (!isRoot && !view.translatesAutoresizingMaskIntoConstraints()) return;
    const ViewVariables& v = variablesOf(view);
    const Rect frame = isRoot ? Rect({0, 0}, view.bounds().size) : view.frame();
    LinearExpression left{{{v.left, 1}}, -frame.minX()};
    LinearExpression top{{{v.top, 1}}, -frame.minY()};
    if (!isRoot) {
        const ViewVariables& parent = variablesOf(*view.superview());
        left.terms.push_back({parent.left, -1});
        top.terms.push_back({parent.top, -1});
    }
    const std::uint64_t owner = view.layoutSerial();
    const double required = layout::kRequiredWeight;
    want({owner, kFrameLeft, 0}, left, Relation::equal, required, nullptr, &view);
    want({owner, kFrameTop, 0}, top, Relation::equal, required, nullptr, &view);
    want({owner, kFrameWidth, 0}, {{{v.width, 1}}, -frame.size.width}, Relation::equal, required, nullptr, &view);
    want({owner, kFrameHeight, 0}, {{{v.height, 1}}, -frame.size.height}, Relation::equal, required, nullptr, &view);
}

// Content hugs its intrinsic size at the hugging priority and resists being cut at the compression one.
void LayoutEngine::wantIntrinsicSize(View& view) {
    const Size intrinsic = view.intrinsicContentSize();
    const ViewVariables& v = variablesOf(view);
    auto wantAxis = [&](double size, layout::Variable variable, LayoutAxis axis, int hug, int resist) {
        if (size < 0) return;
        const LinearExpression expression{{{variable, 1}}, -size};
        want({view.layoutSerial(), hug, 0}, expression, Relation::lessOrEqual,
             weightOf(view.contentHuggingPriority(axis)));
        want({view.layoutSerial(), resist, 0}, expression, Relation::greaterOrEqual,
             weightOf(view.contentCompressionResistancePriority(axis)));
    };
    wantAxis(intrinsic.width, v.width, LayoutAxis::horizontal, kHugWidth, kResistWidth);
    wantAxis(intrinsic.height, v.height, LayoutAxis::vertical, kHugHeight, kResistHeight);
}

void LayoutEngine::wantConstraint(const LayoutConstraint& constraint) {
    const View* first = constraint.firstItem();
    if (!first) return;
    LinearExpression left = anchor(*first, constraint.firstGuide(), constraint.firstAttribute());
    LinearExpression right;
    if (const View* second = constraint.secondItem()) {
        right = anchor(*second, constraint.secondGuide(), constraint.secondAttribute());
    }
    // first (relation) multiplier × second + constant, as first − multiplier × second − constant (relation) 0.
    want({constraint.serial(), kUserConstraint, 0},
         combine(left, -constraint.multiplier(), right, -constraint.constant() - systemSpacingOf(constraint)),
         relationOf(constraint.relation()), weightOf(constraint.priority()), &constraint);
}

// The arranged views that are shown, one after another along the axis, across it by the alignment.
void LayoutEngine::wantStack(StackView& stack) {
    std::vector<View*> shown;
    for (const auto& view : stack.arrangedSubviews()) {
        if (!view->isHidden() && view->superview() == &stack) shown.push_back(view.get());
    }
    if (shown.empty()) return;
    const bool horizontal = stack.axis() == StackAxis::horizontal;
    const LayoutGuideKind guide =
        stack.isLayoutMarginsRelativeArrangement() ? LayoutGuideKind::margins : LayoutGuideKind::none;
    const auto start = horizontal ? LayoutAttribute::leading : LayoutAttribute::top;
    const auto end = horizontal ? LayoutAttribute::trailing : LayoutAttribute::bottom;
    const auto size = horizontal ? LayoutAttribute::width : LayoutAttribute::height;
    const auto middle = horizontal ? LayoutAttribute::centerX : LayoutAttribute::centerY;
    const auto crossStart = horizontal ? LayoutAttribute::top : LayoutAttribute::leading;
    const auto crossEnd = horizontal ? LayoutAttribute::bottom : LayoutAttribute::trailing;
    const auto crossMiddle = horizontal ? LayoutAttribute::centerY : LayoutAttribute::centerX;
    const auto crossSize = horizontal ? LayoutAttribute::height : LayoutAttribute::width;
    const double required = layout::kRequiredWeight;
    auto edge = [&](const View* view, LayoutAttribute attribute) {
        return anchor(*view, view == &stack ? guide : LayoutGuideKind::none, attribute);
    };

    want({stack.layoutSerial(), kStackStart, 0}, combine(edge(shown.front(), start), -1, edge(&stack, start), 0),
         Relation::equal, required);
    want({stack.layoutSerial(), kStackEnd, 0}, combine(edge(shown.back(), end), -1, edge(&stack, end), 0),
         Relation::equal, required);

    // Equal spacing and equal centering share one free gap between every pair.
    const StackDistribution distribution = stack.distribution();
    const bool sharedGap =
        distribution == StackDistribution::equalSpacing || distribution == StackDistribution::equalCentering;
    layout::Variable gap = 0;
    if (sharedGap) {
        auto [it, added] = extraVariables_.try_emplace(stack.layoutSerial(), 0);
        if (added) it->second = solver_.addVariable();
        gap = it->second;
    }
    for (size_t i = 1; i < shown.size(); ++i) {
        const LinearExpression between = combine(edge(shown[i], start), -1, edge(shown[i - 1], end), 0);
        if (!sharedGap) {
            want({stack.layoutSerial(), kStackGap, i}, combine(between, 1, {}, -stack.spacing()), Relation::equal,
                 required);
            continue;
        }
        want({stack.layoutSerial(), kStackGapAtLeast, i}, combine(between, 1, {}, -stack.spacing()),
             Relation::greaterOrEqual, required);
        const LinearExpression measured = distribution == StackDistribution::equalSpacing
                                              ? between
                                              : combine(edge(shown[i], middle), -1, edge(shown[i - 1], middle), 0);
        want({stack.layoutSerial(), kStackGap, i}, combine(measured, -1, {{{gap, 1}}, 0}, 0), Relation::equal,
             required);
    }
    for (size_t i = 1; i < shown.size(); ++i) {
        const Size first = shown.front()->intrinsicContentSize();
        const Size here = shown[i]->intrinsicContentSize();
        const double firstLength = horizontal ? first.width : first.height;
        const double length = horizontal ? here.width : here.height;
        if (distribution == StackDistribution::fillEqually) {
            want({stack.layoutSerial(), kStackSize, i}, combine(edge(shown[i], size), -1, edge(shown.front(), size), 0),
                 Relation::equal, required);
        } else if (distribution == StackDistribution::fillProportionally && firstLength > 0 && length >= 0) {
            want({stack.layoutSerial(), kStackSize, i},
                 combine(edge(shown[i], size), -length / firstLength, edge(shown.front(), size), 0), Relation::equal,
                 weightOf(999));
        }
    }

    const StackAlignment alignment = stack.alignment();
    for (size_t i = 0; i < shown.size(); ++i) {
        const View* view = shown[i];
        const auto startRelation = alignment == StackAlignment::fill || alignment == StackAlignment::leading ||
                                           alignment == StackAlignment::firstBaseline
                                       ? Relation::equal
                                       : Relation::greaterOrEqual;
        const auto endRelation = alignment == StackAlignment::fill || alignment == StackAlignment::trailing ||
                                         alignment == StackAlignment::lastBaseline
                                     ? Relation::equal
                                     : Relation::lessOrEqual;
        want({stack.layoutSerial(), kStackCrossStart, i},
             combine(edge(view, crossStart), -1, edge(&stack, crossStart), 0), startRelation, required);
        want({stack.layoutSerial(), kStackCrossEnd, i}, combine(edge(view, crossEnd), -1, edge(&stack, crossEnd), 0),
             endRelation, required);
        if (alignment == StackAlignment::center) {
            want({stack.layoutSerial(), kStackCrossHug, i},
                 combine(edge(view, crossMiddle), -1, edge(&stack, crossMiddle), 0), Relation::equal, required);
        }
    }
    // Across the axis a stack is as thick as its thickest view unless something stretches it.
    if (alignment != StackAlignment::fill) {
        want({stack.layoutSerial(), kStackCrossHug, shown.size()}, edge(&stack, crossSize), Relation::equal,
             weightOf(1));
    }
}

void LayoutEngine::apply() {
    ++pass_;
    std::vector<std::map<Key, Installed>::iterator> found;
    found.reserve(wanted_.size());
    for (const auto& [key, wanted] : wanted_) {
        found.push_back(installed_.find(key));
        if (found.back() != installed_.end()) found.back()->second.pass = pass_;
    }
    for (auto it = installed_.begin(); it != installed_.end();) {
        if (it->second.pass == pass_) {
            ++it;
            continue;
        }
        solver_.removeConstraint(it->second.handle);
        it = installed_.erase(it);
    }
    if (!broken_.empty()) {
        std::set<Key> seen;
        for (const auto& [key, wanted] : wanted_) seen.insert(key);
        std::erase_if(broken_, [&](const Key& key) { return !seen.contains(key); });
    }
    for (size_t i = 0; i < wanted_.size(); ++i) {
        const auto& [key, wanted] = wanted_[i];
        const auto it = found[i];
        if (it != installed_.end() && sameShape(it->second.wanted.expression, wanted.expression) &&
            it->second.wanted.relation == wanted.relation && it->second.wanted.weight == wanted.weight) {
            if (it->second.wanted.expression.constant == wanted.expression.constant) continue;
            if (!std::isfinite(wanted.expression.constant) ||
                !solver_.setConstant(it->second.handle, wanted.expression.constant)) {
                if (std::isfinite(wanted.expression.constant)) reportBroken(key, wanted);
                solver_.removeConstraint(it->second.handle);
                installed_.erase(it);
                continue;
            }
            it->second.wanted.expression.constant = wanted.expression.constant;
            continue;
        }
        if (it != installed_.end()) {
            solver_.removeConstraint(it->second.handle);
            installed_.erase(it);
        }
        install(key, wanted);
    }
}

void LayoutEngine::install(const Key& key, const Wanted& wanted) {
    // Numbers that are not finite (a zero division somewhere) would spoil every answer; such a constraint
    // stays out of the solve.
    if (!isFinite(wanted.expression)) return;
    const auto handle = solver_.addConstraint(wanted.expression, wanted.relation, wanted.weight);
    if (!handle) {
        reportBroken(key, wanted);
        return;
    }
    installed_.emplace(key, Installed{wanted, *handle, pass_});
    broken_.erase(key);
}

// Told once until the constraint fits again or goes, as a phone tells it.
void LayoutEngine::reportBroken(const Key& key, const Wanted& wanted) {
    if (!broken_.insert(key).second) return;
    std::cerr << "platform.ui: unable to satisfy the required constraints; breaking ";
    if (wanted.source) {
        const View* second = wanted.source->secondItem();
        std::cerr << wanted.source->description() << " between " << wanted.source->firstItem()->layoutName() << " and "
                  << (second ? second->layoutName() : std::string("nothing")) << "\n";
        return;
    }
    std::cerr << "the frame of " << (wanted.view ? wanted.view->layoutName() : std::string("<view>")) << "\n";
}

void LayoutEngine::setFrames(const std::vector<View*>& views) {
    for (View* view : views) {
        if (view == &root_ || view->translatesAutoresizingMaskIntoConstraints()) continue;
        const ViewVariables& v = variablesOf(*view);
        const ViewVariables& parent = variablesOf(*view->superview());
        const Rect frame(snapped(solver_.value(v.left) - solver_.value(parent.left)),
                         snapped(solver_.value(v.top) - solver_.value(parent.top)), snapped(solver_.value(v.width)),
                         snapped(solver_.value(v.height)));
        if (frame != view->frame()) view->setFrame(frame);
    }
    // A plain scroll view's content reaches as far as the views inside it.
    for (View* view : views) {
        auto* scroll = dynamic_cast<ScrollView*>(view);
        if (!scroll || typeid(*scroll) != typeid(ScrollView)) continue;
        Size content;
        bool placed = false;
        for (const auto& subview : scroll->subviews()) {
            if (subview->translatesAutoresizingMaskIntoConstraints()) continue;
            placed = true;
            content.width = std::max(content.width, subview->frame().maxX());
            content.height = std::max(content.height, subview->frame().maxY());
        }
        if (placed) scroll->setContentSize(content);
    }
}

}  // namespace platform::ui
