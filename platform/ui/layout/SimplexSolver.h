#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace platform::ui::layout {

// An unknown the solver finds a value for.
using Variable = std::uint32_t;

struct Term {
    Variable variable;
    double coefficient;
};

// Σ coefficient × variable + constant.
struct LinearExpression {
    std::vector<Term> terms;
    double constant = 0;
};

// How an expression compares with zero.
enum class Relation { lessOrEqual, equal, greaterOrEqual };

// A weight of 0 or less marks a required constraint; optional ones pay their weight per point of error.
inline constexpr double kRequiredWeight = 0;

using ConstraintHandle = std::uint32_t;

// An incremental simplex solver of linear equalities and inequalities, required or weighted. It keeps
// its tableau between changes, so adding, removing or moving the constant of one constraint costs a
// few pivots instead of a solve from scratch.
class SimplexSolver {
public:
    Variable addVariable();
    // Nothing when the constraint is required and cannot hold with the required ones already added;
    // the solver is then unchanged.
    std::optional<ConstraintHandle> addConstraint(const LinearExpression& expression, Relation relation, double weight);
    void removeConstraint(ConstraintHandle handle);
    // Sets the expression's constant. False when a required constraint no longer fits; it is then
    // removed (the handle is gone).
    bool setConstant(ConstraintHandle handle, double constant);
    double value(Variable variable) const {
        const Row* row = variable < rows_.size() ? rowOf(variable) : nullptr;
        return row ? row->constant : 0;
    }

private:
    enum class Kind : std::uint8_t { external, slack, error, dummy };
    using Symbol = std::uint32_t;
    // For each symbol, the basics of the tableau rows that hold it, ascending. A sorted vector rather
    // than a set: a new row's cells mostly join at the end, and no node is allocated per cell.
    using Column = std::vector<Symbol>;
    using Columns = std::vector<Column>;

    // Tells the columns which cells a tableau row gains and loses; rows outside the tableau have none.
    struct CellWatch {
        Columns* columns;
        Symbol basic;
        void gained(Symbol symbol) const {
            if (columns) join((*columns)[symbol], basic);
        }
        void lost(Symbol symbol) const {
            if (columns) leave((*columns)[symbol], basic);
        }
    };

    // basic = constant + Σ coefficient × symbol, over non-basic symbols.
    struct Row {
        std::vector<std::pair<Symbol, double>> cells;
        double constant = 0;

        double coefficientOf(Symbol symbol) const;
        void add(Symbol symbol, double coefficient, const CellWatch& watch = CellWatch{nullptr, 0});
        void add(const Row& row, double factor, const CellWatch& watch = CellWatch{nullptr, 0});
        void erase(Symbol symbol, const CellWatch& watch = CellWatch{nullptr, 0});
        void negate();
        // Turns "0 = this" into "symbol = ...".
        void solveFor(Symbol symbol);
        // Turns "basic = this" into "symbol = ..." with basic among the cells.
        void solveFor(Symbol basic, Symbol symbol);
        // Replaces the symbol by the row it equals.
        void substitute(Symbol symbol, const Row& row, const CellWatch& watch = CellWatch{nullptr, 0});
    };

    struct Constraint {
        Symbol marker;
        std::optional<Symbol> other;
        // The marker's coefficient where the expression's constant stands beside it.
        double markerCoefficient;
        LinearExpression expression;
        Relation relation;
        double weight;
    };

    static void join(Column& column, Symbol basic);
    static void leave(Column& column, Symbol basic);
    Symbol newSymbol(Kind kind);
    CellWatch watchOf(Symbol basic) { return {&columns_, basic}; }
    // The tableau row of a basic symbol; null for a symbol that is not basic.
    Row* rowOf(Symbol symbol) { return rows_[symbol] ? &*rows_[symbol] : nullptr; }
    const Row* rowOf(Symbol symbol) const { return rows_[symbol] ? &*rows_[symbol] : nullptr; }
    // Puts a row into the tableau, or takes one out, keeping the columns and the negative rows.
    void track(Symbol basic, Row row);
    Row untrack(Symbol basic);
    void noteConstant(Symbol basic, const Row& row);
    bool isRestricted(Symbol symbol) const { return kinds_[symbol] != Kind::external; }
    bool isPivotable(Symbol symbol) const { return kinds_[symbol] == Kind::slack || kinds_[symbol] == Kind::error; }
    std::optional<ConstraintHandle> insert(Constraint constraint, std::optional<ConstraintHandle> handle);
    Row makeRow(Constraint& constraint);
    std::optional<Symbol> chooseSubject(const Row& row, const Constraint& constraint) const;
    bool addWithArtificialVariable(const Row& row);
    void forgetObjective(const Constraint& constraint);
    void pivot(Symbol leaving, Symbol entering);
    void substitute(Symbol symbol, const Row& row);
    void optimize(Row& objective);
    bool dualOptimize();
    void shiftMarker(Symbol marker, double shift);
    bool dummiesHold() const;
    std::optional<Symbol> markerLeavingRow(Symbol marker) const;

    std::vector<Kind> kinds_;
    // By symbol, so a row is found at once.
    std::vector<std::optional<Row>> rows_;
    std::set<Symbol> basicDummies_;
    // Only the rows holding a symbol change when it is substituted or its value moves.
    Columns columns_;
    // The holders of the symbol being substituted, copied: its column empties as they change.
    std::vector<Symbol> holders_;
    // The restricted basics whose value is negative, in order.
    std::set<Symbol> negatives_;
    Row objective_;
    std::optional<Row> artificial_;
    std::vector<Symbol> infeasible_;
    std::map<ConstraintHandle, Constraint> constraints_;
    ConstraintHandle nextHandle_ = 0;
};

}  // namespace platform::ui::layout
