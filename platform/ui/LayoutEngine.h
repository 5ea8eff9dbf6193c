#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/LayoutAnchor.h"
#include "platform/ui/layout/SimplexSolver.h"

namespace platform::ui {

class LayoutConstraint;
class StackView;
class View;

// Solves the active constraints of one view tree and sets the frames of the views that constraints
// place (those that do not translate their autoresizing mask). The solver is kept between passes:
// a pass adds and removes only the constraints that changed and moves changed constants in place.
class LayoutEngine {
public:
    explicit LayoutEngine(View& root) : root_(root) {}
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    void layout();

private:
    struct ViewVariables {
        layout::Variable left, top, width, height;
    };
    // A constraint's place in the pass: who asks for it (a constraint, a view, a stack, by serial, never
    // by address: a view made where a freed one lay must not inherit its variables or constraints, nor
    // addresses order the pass) and which one.
    struct Key {
        std::uint64_t owner;
        int kind;
        size_t index;
        auto operator<=>(const Key&) const = default;
    };
    struct Wanted {
        layout::LinearExpression expression;
        layout::Relation relation;
        double weight;
        const LayoutConstraint* source = nullptr;
        const View* view = nullptr;  // the view whose frame asks for it
    };
    struct Installed {
        Wanted wanted;
        layout::ConstraintHandle handle;
        std::uint64_t pass;  // the last pass that wanted it
    };

    std::vector<View*> solve();
    void collect(View& view, std::vector<View*>& views);
    ViewVariables& variablesOf(const View& view);
    layout::LinearExpression anchor(const View& view, LayoutGuideKind guide, LayoutAttribute attribute);
    void want(Key key, layout::LinearExpression expression, layout::Relation relation, double weight,
              const LayoutConstraint* source = nullptr, const View* view = nullptr);
    void wantFrame(View& view, bool isRoot);
    void wantIntrinsicSize(View& view);
    void wantConstraint(const LayoutConstraint& constraint);
    void wantStack(StackView& stack);
    void apply();
    void install(const Key& key, const Wanted& wanted);
    void reportBroken(const Key& key, const Wanted& wanted);
    void setFrames(const std::vector<View*>& views);

    View& root_;
    layout::SimplexSolver solver_;
    std::map<std::uint64_t, ViewVariables> variables_;
    std::map<std::uint64_t, layout::Variable> extraVariables_;
    std::vector<std::pair<Key, Wanted>> wanted_;
    std::map<Key, Installed> installed_;
    std::set<Key> broken_;
    std::uint64_t pass_ = 0;
};

}  // namespace platform::ui
