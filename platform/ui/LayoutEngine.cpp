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
// weighs 100, 750 a million, 999 about 10^8. Whole priorities, the usual ones, are worked out once.
double weightOf(float priority) {
    if (priority >= 1000) return layout::kRequiredWeight;
    const auto power = [](float p) { return std::pow(10.0, std::max(1.0f, p) / 125.0); };
    static const auto whole = [&] {
        std::array<double, 1000> weights{};
        for (int p = 0; p < 1000; ++p) weights[p] = power(static_cast<float>(p));
        return weights;
    }();
    if (priority >= 0 && priority == std::floor(priority)) return whole[static_cast<size_t>(priority)];
    return power(priority);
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

template <class Sum, class A>
Sum widened(const A& a) {
    Sum sum;
    for (std::uint8_t i = 0; i < a.size; ++i) sum.add(a.terms[i].variable, a.terms[i].coefficient);
    sum.constant = a.constant;
    return sum;
}

// a + factor × b + constant, term by term (a's terms, then b's scaled), nothing merged.
template <class Sum, class A, class B>
Sum combine(const A& a, double factor, const B& b, double constant) {
    Sum sum = widened<Sum>(a);
    for (std::uint8_t i = 0; i < b.size; ++i) sum.add(b.terms[i].variable, b.terms[i].coefficient * factor);
    sum.constant += b.constant * factor + constant;
    return sum;
}

bool isPosition(LayoutAttribute attribute) {
    return attribute != LayoutAttribute::width && attribute != LayoutAttribute::height &&
           attribute != LayoutAttribute::notAnAttribute;
}

bool isHorizontal(LayoutAttribute attribute) {
    return attribute == LayoutAttribute::left || attribute == LayoutAttribute::right ||
           attribute == LayoutAttribute::leading || attribute == LayoutAttribute::trailing ||
           attribute == LayoutAttribute::centerX;
}

// The nearest view holding both (either one may be it).
const View* commonAncestor(const View& a, const View& b) {
    for (const View* x = &a; x; x = x->superview()) {
        for (const View* y = &b; y; y = y->superview()) {
            if (x == y) return x;
        }
    }
    return nullptr;
}

template <class Expression>
bool sameShape(const Expression& a, const Expression& b) {
    if (a.size != b.size) return false;
    for (std::uint8_t i = 0; i < a.size; ++i) {
        if (a.terms[i].variable != b.terms[i].variable || a.terms[i].coefficient != b.terms[i].coefficient)
            return false;
    }
    return true;
}

template <class Expression>
bool isFinite(const Expression& expression) {
    if (!std::isfinite(expression.constant)) return false;
    for (std::uint8_t i = 0; i < expression.size; ++i) {
        if (!std::isfinite(expression.terms[i].coefficient)) return false;
    }
    return true;
}

template <class Expression>
LinearExpression toLinear(const Expression& expression) {
    return {{expression.terms.begin(), expression.terms.begin() + expression.size}, expression.constant};
}

// Solutions land within rounding of whole points; keep them whole so frames compare exactly. The nearest
// whole number comes from adding and taking away 1.5 × 2^52 (no library call, as round() was), signed as
// round() signs it; halves, where the two may differ, are never snapped.
double snapped(double value) {
    if (!(std::abs(value) < 0x1p51)) return value;
    const double whole = std::copysign((value + 0x1.8p52) - 0x1.8p52, value);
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
        for (const auto& [view, record, parent] : solve()) {
            if (record->kind != ViewKind::label || view->translatesAutoresizingMaskIntoConstraints()) continue;
            auto* label = static_cast<Label*>(view);
            wrappedAgain = label->followLaidOutWidth(label->frame().size.width) || wrappedAgain;
        }
        if (!wrappedAgain) return;
    }
}

const std::vector<LayoutEngine::Placed>& LayoutEngine::solve() {
    ++pass_;
    views_.clear();
    found_.clear();
    changes_.clear();
    stillWanted_ = 0;
    brokenWanted_.clear();
    collect(root_, nullptr);
    for (const auto& [view, record, parent] : views_) {
        wantFrame(*view, *record, parent);
        if (!view->translatesAutoresizingMaskIntoConstraints()) wantIntrinsicSize(*view);
        if (record->kind == ViewKind::stack) wantStack(*static_cast<StackView*>(view));
    }
    // In the order they were activated, so a conflict breaks the one that came last; sorted again only
    // when the tree holds other activations than in the last pass.
    activeFound_.clear();
    for (const auto& placed : views_) {
        for (const auto& constraint : placed.view->constraints()) {
            if (constraint->isActive()) activeFound_.emplace_back(constraint.get(), constraint->activationOrder());
        }
    }
    if (activeFound_ != activeSeen_) {
        active_.clear();
        for (const auto& [constraint, order] : activeFound_) active_.push_back(constraint);
        std::sort(active_.begin(), active_.end(),
                  [](const auto* a, const auto* b) { return a->activationOrder() < b->activationOrder(); });
        std::swap(activeFound_, activeSeen_);
    }
    itemRecords_.resize(active_.size());
    for (size_t place = 0; place < active_.size(); ++place) wantConstraint(*active_[place], place);
    apply();
    setFrames();
    return views_;
}

void LayoutEngine::collect(View& view, const ViewRecord* parent) {
    const ViewRecord* record = &recordOf(view);
    views_.push_back({&view, record, parent});
    for (const auto& subview : view.subviews()) collect(*subview, record);
}

const LayoutEngine::ViewRecord& LayoutEngine::recordOf(const View& view) {
    auto it = records_.find(view.layoutSerial());
    if (it != records_.end()) return it->second;
    ViewKind kind = ViewKind::plain;
    if (dynamic_cast<const StackView*>(&view)) {
        kind = ViewKind::stack;
    } else if (dynamic_cast<const Label*>(&view)) {
        kind = ViewKind::label;
    } else if (typeid(view) == typeid(ScrollView)) {
        kind = ViewKind::plainScroll;
    }
    const ViewVariables variables{solver_.addVariable(), solver_.addVariable(), solver_.addVariable(),
                                  solver_.addVariable()};
    return records_.emplace(view.layoutSerial(), ViewRecord{variables, kind}).first->second;
}

LayoutEngine::Anchor LayoutEngine::anchor(const View& view, LayoutGuideKind guide, LayoutAttribute attribute) {
    Anchor made;
    made.constant = addEdge(made, 1, view, recordOf(view), guide, attribute);
    return made;
}

// Every view's edges in the root's coordinates; a scroll view's offset does not move its content's layout.
template <size_t capacity>
double LayoutEngine::addEdge(Terms<capacity>& sum, double factor, const View& view, const ViewRecord& record,
                             LayoutGuideKind guide, LayoutAttribute attribute) {
    const ViewVariables& v = record.variables;
    const bool rightToLeft = view.semanticContentAttribute() == SemanticContentAttribute::forceRightToLeft;
    if (attribute == LayoutAttribute::leading) attribute = rightToLeft ? LayoutAttribute::right : LayoutAttribute::left;
    if (attribute == LayoutAttribute::trailing)
        attribute = rightToLeft ? LayoutAttribute::left : LayoutAttribute::right;
    // A label's baselines sit a line's ascent below its top and a descent above its bottom; other views'
    // baselines are their bottom.
    const bool baseline = attribute == LayoutAttribute::firstBaseline || attribute == LayoutAttribute::lastBaseline;
    const auto* label = baseline && record.kind == ViewKind::label ? static_cast<const Label*>(&view) : nullptr;
    if (baseline && !label) attribute = LayoutAttribute::bottom;
    EdgeInsets insets;
    if (guide == LayoutGuideKind::safeArea) insets = view.safeAreaInsets();
    if (guide == LayoutGuideKind::margins) insets = view.layoutMargins();
    switch (attribute) {
        case LayoutAttribute::left:
            sum.add(v.left, factor);
            return insets.left;
        case LayoutAttribute::right:
            sum.add(v.left, factor);
            sum.add(v.width, factor);
            return -insets.right;
        case LayoutAttribute::top:
            sum.add(v.top, factor);
            return insets.top;
        case LayoutAttribute::bottom:
            sum.add(v.top, factor);
            sum.add(v.height, factor);
            return -insets.bottom;
        case LayoutAttribute::width:
            sum.add(v.width, factor);
            return -insets.left - insets.right;
        case LayoutAttribute::height:
            sum.add(v.height, factor);
            return -insets.top - insets.bottom;
        case LayoutAttribute::centerX:
            sum.add(v.left, factor);
            sum.add(v.width, 0.5 * factor);
            return (insets.left - insets.right) / 2;
        case LayoutAttribute::centerY:
            sum.add(v.top, factor);
            sum.add(v.height, 0.5 * factor);
            return (insets.top - insets.bottom) / 2;
        case LayoutAttribute::firstBaseline:
            sum.add(v.top, factor);
            return label->font().lineHeight() * 0.8;
        case LayoutAttribute::lastBaseline:
            sum.add(v.top, factor);
            sum.add(v.height, factor);
            return -label->font().lineHeight() * 0.2;
        case LayoutAttribute::leading:
        case LayoutAttribute::trailing:
        case LayoutAttribute::notAnAttribute:
            break;
    }
    return 0;
}

// Matched at once with what is installed: the same constraint at the same place as in the last pass
// needs no search, and one that has not changed needs nothing more. Inlined: every pass asks it for every
// constraint, and the call cost a tenth of a pass that changes nothing.
[[gnu::always_inline]] inline void LayoutEngine::want(Key key, const Expression& expression, Relation relation,
                                                      double weight, const LayoutConstraint* source, const View* view) {
    const size_t place = found_.size();
    auto it = place < lastFound_.size() ? lastFound_[place] : installed_.end();
    if (it == installed_.end() || it->first != key) it = installed_.find(key);
    found_.push_back(it);
    if (!broken_.empty() && broken_.contains(key)) brokenWanted_.insert(key);
    if (it != installed_.end()) {
        if (it->second.pass != pass_) ++stillWanted_;
        it->second.pass = pass_;
        const Wanted& installed = it->second.wanted;
        if (sameShape(installed.expression, expression) && installed.relation == relation &&
            installed.weight == weight && installed.expression.constant == expression.constant)
            return;
    }
    changes_.push_back({place, key, Wanted{expression, relation, weight, source, view}});
}

// The root keeps its size; views that translate their autoresizing mask keep the frame code gave them.
void LayoutEngine::wantFrame(View& view, const ViewRecord& record, const ViewRecord* parent) {
    const bool isRoot = !parent;
    if (!isRoot && !view.translatesAutoresizingMaskIntoConstraints()) return;
    const ViewVariables& v = record.variables;
    const Rect frame = isRoot ? Rect({0, 0}, view.bounds().size) : view.frame();
    Expression left, top, width, height;
    left.add(v.left, 1);
    left.constant = -frame.minX();
    top.add(v.top, 1);
    top.constant = -frame.minY();
    width.add(v.width, 1);
    width.constant = -frame.size.width;
    height.add(v.height, 1);
    height.constant = -frame.size.height;
    if (!isRoot) {
        left.add(parent->variables.left, -1);
        top.add(parent->variables.top, -1);
    }
    const std::uint64_t owner = view.layoutSerial();
    const double required = layout::kRequiredWeight;
    want({owner, kFrameLeft, 0}, left, Relation::equal, required, nullptr, &view);
    want({owner, kFrameTop, 0}, top, Relation::equal, required, nullptr, &view);
    want({owner, kFrameWidth, 0}, width, Relation::equal, required, nullptr, &view);
    want({owner, kFrameHeight, 0}, height, Relation::equal, required, nullptr, &view);
}

// Content hugs its intrinsic size at the hugging priority and resists being cut at the compression one.
void LayoutEngine::wantIntrinsicSize(View& view) {
    const Size intrinsic = view.intrinsicContentSize();
    const ViewVariables& v = variablesOf(view);
    auto wantAxis = [&](double size, layout::Variable variable, LayoutAxis axis, int hug, int resist) {
        if (size < 0) return;
        Expression expression;
        expression.add(variable, 1);
        expression.constant = -size;
        want({view.layoutSerial(), hug, 0}, expression, Relation::lessOrEqual,
             weightOf(view.contentHuggingPriority(axis)));
        want({view.layoutSerial(), resist, 0}, expression, Relation::greaterOrEqual,
             weightOf(view.contentCompressionResistancePriority(axis)));
    };
    wantAxis(intrinsic.width, v.width, LayoutAxis::horizontal, kHugWidth, kResistWidth);
    wantAxis(intrinsic.height, v.height, LayoutAxis::vertical, kHugHeight, kResistHeight);
}

void LayoutEngine::wantConstraint(const LayoutConstraint& constraint, size_t place) {
    const View* first = constraint.firstItem();
    if (!first) return;
    auto& kept = itemRecords_[place];
    const auto recordOfItem = [&](const View& view, ItemRecord& item) -> const ViewRecord& {
        if (item.view != &view || item.serial != view.layoutSerial())
            item = {&view, view.layoutSerial(), &recordOf(view)};
        return *item.record;
    };
    // first (relation) multiplier × second + constant, as first − multiplier × second − constant (relation) 0,
    // summed as combine() sums two anchors.
    Expression& expression = made_;
    expression.size = 0;
    const double firstConstant = addEdge(expression, 1, *first, recordOfItem(*first, kept[0]), constraint.firstGuide(),
                                         constraint.firstAttribute());
    const double factor = -constraint.multiplier();
    double secondConstant = 0;
    const View* second = constraint.secondItem();
    if (second) {
        secondConstant = addEdge(expression, factor, *second, recordOfItem(*second, kept[1]), constraint.secondGuide(),
                                 constraint.secondAttribute());
    }
    expression.constant = firstConstant;
    expression.constant += secondConstant * factor + (-constraint.constant() - systemSpacingOf(constraint));
    // A scaled position is measured from the two views' nearest common ancestor, not from the root: a
    // centre at 0.5 × the superview's centre lies a quarter down the superview wherever it stands.
    const double multiplier = constraint.multiplier();
    if (second && multiplier != 1 && isPosition(constraint.firstAttribute())) {
        if (const View* ancestor = commonAncestor(*first, *second)) {
            const ViewVariables& origin = variablesOf(*ancestor);
            expression.add(isHorizontal(constraint.firstAttribute()) ? origin.left : origin.top, multiplier - 1);
        }
    }
    want({constraint.serial(), kUserConstraint, 0}, expression, relationOf(constraint.relation()),
         weightOf(constraint.priority()), &constraint);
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

    want({stack.layoutSerial(), kStackStart, 0},
         combine<Expression>(edge(shown.front(), start), -1, edge(&stack, start), 0), Relation::equal, required);
    want({stack.layoutSerial(), kStackEnd, 0}, combine<Expression>(edge(shown.back(), end), -1, edge(&stack, end), 0),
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
        const Expression between = combine<Expression>(edge(shown[i], start), -1, edge(shown[i - 1], end), 0);
        if (!sharedGap) {
            want({stack.layoutSerial(), kStackGap, i}, combine<Expression>(between, 1, Expression{}, -stack.spacing()),
                 Relation::equal, required);
            continue;
        }
        want({stack.layoutSerial(), kStackGapAtLeast, i},
             combine<Expression>(between, 1, Expression{}, -stack.spacing()), Relation::greaterOrEqual, required);
        const Expression measured =
            distribution == StackDistribution::equalSpacing
                ? between
                : combine<Expression>(edge(shown[i], middle), -1, edge(shown[i - 1], middle), 0);
        Expression shared;
        shared.add(gap, 1);
        want({stack.layoutSerial(), kStackGap, i}, combine<Expression>(measured, -1, shared, 0), Relation::equal,
             required);
    }
    for (size_t i = 1; i < shown.size(); ++i) {
        const Size first = shown.front()->intrinsicContentSize();
        const Size here = shown[i]->intrinsicContentSize();
        const double firstLength = horizontal ? first.width : first.height;
        const double length = horizontal ? here.width : here.height;
        if (distribution == StackDistribution::fillEqually) {
            want({stack.layoutSerial(), kStackSize, i},
                 combine<Expression>(edge(shown[i], size), -1, edge(shown.front(), size), 0), Relation::equal,
                 required);
        } else if (distribution == StackDistribution::fillProportionally && firstLength > 0 && length >= 0) {
            want({stack.layoutSerial(), kStackSize, i},
                 combine<Expression>(edge(shown[i], size), -length / firstLength, edge(shown.front(), size), 0),
                 Relation::equal, weightOf(999));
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
             combine<Expression>(edge(view, crossStart), -1, edge(&stack, crossStart), 0), startRelation, required);
        want({stack.layoutSerial(), kStackCrossEnd, i},
             combine<Expression>(edge(view, crossEnd), -1, edge(&stack, crossEnd), 0), endRelation, required);
        if (alignment == StackAlignment::center) {
            want({stack.layoutSerial(), kStackCrossHug, i},
                 combine<Expression>(edge(view, crossMiddle), -1, edge(&stack, crossMiddle), 0), Relation::equal,
                 required);
        }
    }
    // Across the axis a stack is as thick as its thickest view unless something stretches it.
    if (alignment != StackAlignment::fill) {
        want({stack.layoutSerial(), kStackCrossHug, shown.size()}, widened<Expression>(edge(&stack, crossSize)),
             Relation::equal, weightOf(1));
    }
}

// The same steps, in the same order, as installing every wanted constraint afresh into the kept solver
// would take: those no longer wanted go (in key order), then each change in the pass's order.
void LayoutEngine::apply() {
    if (stillWanted_ != installed_.size()) {
        for (auto it = installed_.begin(); it != installed_.end();) {
            if (it->second.pass == pass_) {
                ++it;
                continue;
            }
            solver_.removeConstraint(it->second.handle);
            it = installed_.erase(it);
        }
    }
    std::swap(broken_, brokenWanted_);
    for (const auto& [place, key, wanted] : changes_) {
        auto& it = found_[place];
        if (it != installed_.end() && sameShape(it->second.wanted.expression, wanted.expression) &&
            it->second.wanted.relation == wanted.relation && it->second.wanted.weight == wanted.weight) {
            if (!std::isfinite(wanted.expression.constant) ||
                !solver_.setConstant(it->second.handle, wanted.expression.constant)) {
                if (std::isfinite(wanted.expression.constant)) reportBroken(key, wanted);
                solver_.removeConstraint(it->second.handle);
                installed_.erase(it);
                it = installed_.end();
                continue;
            }
            it->second.wanted.expression.constant = wanted.expression.constant;
            continue;
        }
        if (it != installed_.end()) {
            solver_.removeConstraint(it->second.handle);
            installed_.erase(it);
        }
        it = install(key, wanted);
    }
    std::swap(found_, lastFound_);
}

LayoutEngine::InstalledAt LayoutEngine::install(const Key& key, const Wanted& wanted) {
    // Numbers that are not finite (a zero division somewhere) would spoil every answer; such a constraint
    // stays out of the solve.
    if (!isFinite(wanted.expression)) return installed_.end();
    const auto handle = solver_.addConstraint(toLinear(wanted.expression), wanted.relation, wanted.weight);
    if (!handle) {
        reportBroken(key, wanted);
        return installed_.end();
    }
    broken_.erase(key);
    return installed_.emplace(key, Installed{wanted, *handle, pass_}).first;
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

void LayoutEngine::setFrames() {
    for (const auto& [view, record, parentRecord] : views_) {
        if (view == &root_ || view->translatesAutoresizingMaskIntoConstraints()) continue;
        const ViewVariables& v = record->variables;
        const ViewVariables& parent = parentRecord->variables;
        const Rect frame(snapped(solver_.value(v.left) - solver_.value(parent.left)),
                         snapped(solver_.value(v.top) - solver_.value(parent.top)), snapped(solver_.value(v.width)),
                         snapped(solver_.value(v.height)));
        if (frame != view->frame()) view->setFrame(frame);
    }
    // A plain scroll view's content reaches as far as the views inside it.
    for (const auto& [view, record, parent] : views_) {
        if (record->kind != ViewKind::plainScroll) continue;
        auto* scroll = static_cast<ScrollView*>(view);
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
