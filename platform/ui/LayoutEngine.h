#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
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
// Every pass reads every input again (nothing tells the engine what changed), but matches it with
// what is installed without building anything, so an unchanged constraint costs a comparison.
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
    // The kinds of views the pass treats apart, told once per view.
    enum class ViewKind : std::uint8_t { plain, stack, label, plainScroll };
    struct ViewRecord {
        ViewVariables variables;
        ViewKind kind;
    };
    // The records of a view a constraint names, kept for the constraint at the same place in the next
    // pass: the same view (address and serial) has the same record.
    struct ItemRecord {
        const View* view = nullptr;
        std::uint64_t serial = 0;
        const ViewRecord* record = nullptr;
    };
    struct Placed {
        View* view;
        const ViewRecord* record;
        const ViewRecord* parent;  // null for the root
    };
    // Σ coefficient × variable + constant, inline: an anchor has at most two terms, a stack's shared gap
    // between two centres five.
    template <size_t capacity>
    struct Terms {
        std::array<layout::Term, capacity> terms{};
        std::uint8_t size = 0;
        double constant = 0;
        void add(layout::Variable variable, double coefficient) { terms.at(size++) = {variable, coefficient}; }
    };
    using Anchor = Terms<2>;
    using Expression = Terms<6>;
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
        Expression expression;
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
    using InstalledAt = std::map<Key, Installed>::iterator;
    // A wanted constraint that is new or differs from the installed one, at its place in the pass.
    struct Change {
        size_t place;
        Key key;
        Wanted wanted;
    };

    const std::vector<Placed>& solve();
    void collect(View& view, const ViewRecord* parent);
    const ViewRecord& recordOf(const View& view);
    const ViewVariables& variablesOf(const View& view) { return recordOf(view).variables; }
    Anchor anchor(const View& view, LayoutGuideKind guide, LayoutAttribute attribute);
    // Adds an edge's terms, times the factor, to the sum and returns the edge's own constant.
    template <size_t capacity>
    double addEdge(Terms<capacity>& sum, double factor, const View& view, const ViewRecord& record,
                   LayoutGuideKind guide, LayoutAttribute attribute);
    void want(Key key, const Expression& expression, layout::Relation relation, double weight,
              const LayoutConstraint* source = nullptr, const View* view = nullptr);
    void wantFrame(View& view, const ViewRecord& record, const ViewRecord* parent);
    void wantIntrinsicSize(View& view);
    void wantConstraint(const LayoutConstraint& constraint, size_t place);
    void wantStack(StackView& stack);
    void apply();
    InstalledAt install(const Key& key, const Wanted& wanted);
    void reportBroken(const Key& key, const Wanted& wanted);
    void setFrames();

    View& root_;
    layout::SimplexSolver solver_;
    std::unordered_map<std::uint64_t, ViewRecord> records_;
    std::map<std::uint64_t, layout::Variable> extraVariables_;
    std::vector<Placed> views_;
    std::map<Key, Installed> installed_;
    // Where each wanted constraint of this pass is installed (or end), and of the last pass: a pass
    // wanting what the last one did finds each at its place without a search.
    std::vector<InstalledAt> found_, lastFound_;
    std::vector<Change> changes_;
    size_t stillWanted_ = 0;  // installed constraints this pass wants
    std::set<Key> broken_, brokenWanted_;
    // The active constraints in activation order, and as the tree held them (with their activations).
    std::vector<const LayoutConstraint*> active_;
    std::vector<std::pair<const LayoutConstraint*, std::uint64_t>> activeFound_, activeSeen_;
    std::vector<std::array<ItemRecord, 2>> itemRecords_;
    // A constraint's expression is made here: clearing a new one's six terms for each constraint of each
    // pass costs more than making it. Terms past its size are left from earlier ones and never read.
    Expression made_;
    std::uint64_t pass_ = 0;
};

}  // namespace platform::ui
