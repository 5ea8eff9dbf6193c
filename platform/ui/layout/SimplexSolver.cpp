#include "platform/ui/layout/SimplexSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::ui::layout {
namespace {

constexpr double kEpsilon = 1e-8;

bool nearZero(double value) { return std::abs(value) < kEpsilon; }

}  // namespace

double SimplexSolver::Row::coefficientOf(Symbol symbol) const {
    for (const auto& [s, c] : cells) {
        if (s == symbol) return c;
    }
    return 0;
}

void SimplexSolver::Row::add(Symbol symbol, double coefficient, const CellWatch& watch) {
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        if (it->first != symbol) continue;
        it->second += coefficient;
        if (nearZero(it->second)) {
            cells.erase(it);
            watch.lost(symbol);
        }
        return;
    }
    if (!nearZero(coefficient)) {
        cells.emplace_back(symbol, coefficient);
        watch.gained(symbol);
    }
}

// Long rows (a chain of views makes rows as long as the chain) find each cell through its place rather
// than a search: the same sums in the same order, the same cells left and in the same order.
void SimplexSolver::Row::add(const Row& row, double factor, const CellWatch& watch) {
    constant += row.constant * factor;
    if (cells.empty()) {
        // Nothing to meet: every cell is new (a new row made from a long one, which gains a few more).
        cells.reserve(row.cells.size() + 4);
        for (const auto& [s, c] : row.cells) {
            const double coefficient = c * factor;
            if (nearZero(coefficient)) continue;
            cells.emplace_back(s, coefficient);
            watch.gained(s);
        }
        return;
    }
    // Each cell searches the cells (which grow as it goes): cheap for a cell or two, or short rows.
    if (row.cells.size() <= 2 || (cells.size() + row.cells.size()) * row.cells.size() <= 32) {
        for (const auto& [s, c] : row.cells) add(s, c * factor, watch);
        return;
    }
    thread_local std::vector<std::uint32_t> placeOf;  // by symbol: its place in cells + 1, or 0
    const size_t kept = cells.size();
    for (size_t i = 0; i < kept; ++i) {
        const Symbol symbol = cells[i].first;
        if (symbol >= placeOf.size()) placeOf.resize(symbol + 1, 0);
        placeOf[symbol] = static_cast<std::uint32_t>(i + 1);
    }
    std::vector<size_t> emptied;
    for (const auto& [s, c] : row.cells) {
        const double coefficient = c * factor;
        const std::uint32_t place = s < placeOf.size() ? placeOf[s] : 0;
        if (place == 0) {
            if (!nearZero(coefficient)) {
                cells.emplace_back(s, coefficient);
                watch.gained(s);
            }
            continue;
        }
        double& value = cells[place - 1].second;
        value += coefficient;
        if (nearZero(value)) {
            emptied.push_back(place - 1);
            watch.lost(s);
        }
    }
    for (size_t i = 0; i < kept; ++i) placeOf[cells[i].first] = 0;
    if (emptied.empty()) return;
    std::sort(emptied.begin(), emptied.end());
    size_t next = 0, write = 0;
    for (size_t read = 0; read < cells.size(); ++read) {
        if (next < emptied.size() && emptied[next] == read) {
            ++next;
            continue;
        }
        cells[write++] = cells[read];
    }
    cells.resize(write);
}

void SimplexSolver::Row::erase(Symbol symbol, const CellWatch& watch) {
    if (std::erase_if(cells, [symbol](const auto& cell) { return cell.first == symbol; }) > 0) watch.lost(symbol);
}

void SimplexSolver::Row::negate() {
    constant = -constant;
    for (auto& cell : cells) cell.second = -cell.second;
}

void SimplexSolver::Row::solveFor(Symbol symbol) {
    const double factor = -1.0 / coefficientOf(symbol);
    erase(symbol);
    constant *= factor;
    for (auto& cell : cells) cell.second *= factor;
}

void SimplexSolver::Row::solveFor(Symbol basic, Symbol symbol) {
    add(basic, -1.0);
    solveFor(symbol);
}

void SimplexSolver::Row::substitute(Symbol symbol, const Row& row, const CellWatch& watch) {
    const double coefficient = coefficientOf(symbol);
    if (coefficient == 0) return;
    erase(symbol, watch);
    add(row, coefficient, watch);
}

void SimplexSolver::join(Column& column, Symbol basic) {
    if (column.empty() || column.back() < basic) {
        column.push_back(basic);
        return;
    }
    const auto place = std::lower_bound(column.begin(), column.end(), basic);
    if (*place != basic) column.insert(place, basic);
}

void SimplexSolver::leave(Column& column, Symbol basic) {
    const auto place = std::lower_bound(column.begin(), column.end(), basic);
    if (place != column.end() && *place == basic) column.erase(place);
}

SimplexSolver::Symbol SimplexSolver::newSymbol(Kind kind) {
    kinds_.push_back(kind);
    columns_.emplace_back();
    rows_.emplace_back();
    return static_cast<Symbol>(kinds_.size() - 1);
}

void SimplexSolver::track(Symbol basic, Row row) {
    if (rows_[basic]) return;
    const Row& added = rows_[basic].emplace(std::move(row));
    for (const auto& cell : added.cells) join(columns_[cell.first], basic);
    if (kinds_[basic] == Kind::dummy) basicDummies_.insert(basic);
    noteConstant(basic, added);
}

SimplexSolver::Row SimplexSolver::untrack(Symbol basic) {
    Row row = std::move(*rows_[basic]);
    rows_[basic].reset();
    for (const auto& cell : row.cells) leave(columns_[cell.first], basic);
    negatives_.erase(basic);
    basicDummies_.erase(basic);
    return row;
}

void SimplexSolver::noteConstant(Symbol basic, const Row& row) {
    if (isRestricted(basic) && row.constant < 0) {
        negatives_.insert(basic);
    } else {
        negatives_.erase(basic);
    }
}

Variable SimplexSolver::addVariable() { return newSymbol(Kind::external); }

std::optional<ConstraintHandle> SimplexSolver::addConstraint(const LinearExpression& expression, Relation relation,
                                                             double weight) {
    return insert(Constraint{0, std::nullopt, 0, expression, relation, weight}, std::nullopt);
}

// Markers: a slack turns an inequality into an equality, an error (two for an equality) lets an optional
// constraint miss at its weight's cost, a dummy marks a required equality.
SimplexSolver::Row SimplexSolver::makeRow(Constraint& constraint) {
    Row row;
    row.constant = constraint.expression.constant;
    for (const Term& term : constraint.expression.terms) {
        if (nearZero(term.coefficient)) continue;
        if (const Row* basic = rowOf(term.variable)) {
            row.add(*basic, term.coefficient);
        } else {
            row.add(term.variable, term.coefficient);
        }
    }
    const bool required = constraint.weight <= kRequiredWeight;
    if (constraint.relation == Relation::equal) {
        if (required) {
            constraint.marker = newSymbol(Kind::dummy);
            constraint.markerCoefficient = 1;
            row.add(constraint.marker, 1);
        } else {
            constraint.marker = newSymbol(Kind::error);
            constraint.other = newSymbol(Kind::error);
            constraint.markerCoefficient = -1;
            row.add(constraint.marker, -1);
            row.add(*constraint.other, 1);
            objective_.add(constraint.marker, constraint.weight);
            objective_.add(*constraint.other, constraint.weight);
        }
    } else {
        const double sign = constraint.relation == Relation::lessOrEqual ? 1 : -1;
        constraint.marker = newSymbol(Kind::slack);
        constraint.markerCoefficient = sign;
        row.add(constraint.marker, sign);
        if (!required) {
            constraint.other = newSymbol(Kind::error);
            row.add(*constraint.other, -sign);
            objective_.add(*constraint.other, constraint.weight);
        }
    }
    if (row.constant < 0) row.negate();
    return row;
}

// An external symbol first; else the constraint's own restricted marker when it may start positive.
std::optional<SimplexSolver::Symbol> SimplexSolver::chooseSubject(const Row& row, const Constraint& constraint) const {
    for (const auto& [s, c] : row.cells) {
        if (kinds_[s] == Kind::external) return s;
    }
    if (isPivotable(constraint.marker) && row.coefficientOf(constraint.marker) < 0) return constraint.marker;
    if (constraint.other && row.coefficientOf(*constraint.other) < 0) return *constraint.other;
    return std::nullopt;
}

std::optional<ConstraintHandle> SimplexSolver::insert(Constraint constraint, std::optional<ConstraintHandle> handle) {
    Row row = makeRow(constraint);
    const bool allDummies = std::all_of(row.cells.begin(), row.cells.end(),
                                        [&](const auto& cell) { return kinds_[cell.first] == Kind::dummy; });
    bool added = true;
    if (const auto subject = chooseSubject(row, constraint)) {
        row.solveFor(*subject);
        substitute(*subject, row);
        track(*subject, std::move(row));
    } else if (allDummies) {
        // Redundant when it says 0 = 0, impossible otherwise.
        added = nearZero(row.constant);
        if (added) track(constraint.marker, std::move(row));
    } else {
        added = addWithArtificialVariable(row);
    }
    if (!added) {
        forgetObjective(constraint);
        return std::nullopt;
    }
    optimize(objective_);
    const ConstraintHandle id = handle.value_or(nextHandle_++);
    constraints_[id] = std::move(constraint);
    return id;
}

// Finds a feasible start for a row that has no subject of its own: an artificial variable equal to the
// row is driven to zero. When it cannot be, the row never entered the tableau.
bool SimplexSolver::addWithArtificialVariable(const Row& row) {
    const Symbol artificial = newSymbol(Kind::slack);
    track(artificial, row);
    artificial_ = row;
    optimize(*artificial_);
    const bool success = nearZero(artificial_->constant);
    artificial_.reset();
    if (rowOf(artificial)) {
        Row left = untrack(artificial);
        if (!success) return false;
        if (left.cells.empty()) return true;
        const auto entering = std::find_if(left.cells.begin(), left.cells.end(),
                                           [this](const auto& cell) { return isPivotable(cell.first); });
        if (entering == left.cells.end()) return false;
        const Symbol symbol = entering->first;
        left.solveFor(artificial, symbol);
        substitute(symbol, left);
        track(symbol, std::move(left));
    }
    const std::vector<Symbol> holders = columns_[artificial];
    for (const Symbol basic : holders) rowOf(basic)->erase(artificial, watchOf(basic));
    objective_.erase(artificial);
    return success;
}

void SimplexSolver::forgetObjective(const Constraint& constraint) {
    for (const std::optional<Symbol> symbol : {std::optional<Symbol>(constraint.marker), constraint.other}) {
        if (!symbol || kinds_[*symbol] != Kind::error) continue;
        if (const Row* row = rowOf(*symbol)) {
            objective_.add(*row, -constraint.weight);
        } else {
            objective_.add(*symbol, -constraint.weight);
        }
    }
}

void SimplexSolver::removeConstraint(ConstraintHandle handle) {
    const auto found = constraints_.find(handle);
    if (found == constraints_.end()) return;
    const Constraint constraint = std::move(found->second);
    constraints_.erase(found);
    forgetObjective(constraint);
    if (rowOf(constraint.marker)) {
        untrack(constraint.marker);
    } else if (const auto leaving = markerLeavingRow(constraint.marker)) {
        Row row = untrack(*leaving);
        row.solveFor(*leaving, constraint.marker);
        substitute(constraint.marker, row);
    }
    optimize(objective_);
}

bool SimplexSolver::setConstant(ConstraintHandle handle, double constant) {
    const auto found = constraints_.find(handle);
    if (found == constraints_.end()) return false;
    Constraint& constraint = found->second;
    const double old = constraint.expression.constant;
    // Moving the constant by d is moving the marker by d / its coefficient.
    const double shift = (constant - old) / constraint.markerCoefficient;
    constraint.expression.constant = constant;
    shiftMarker(constraint.marker, shift);
    if (dualOptimize() && dummiesHold()) return true;
    // Only a required constraint can fail to move: back to the system that held, without it.
    shiftMarker(constraint.marker, -shift);
    infeasible_.insert(infeasible_.end(), negatives_.begin(), negatives_.end());
    dualOptimize();
    constraint.expression.constant = old;
    removeConstraint(handle);
    return false;
}

void SimplexSolver::shiftMarker(Symbol marker, double shift) {
    if (Row* row = rowOf(marker)) {
        row->constant -= shift;
        noteConstant(marker, *row);
        if (row->constant < 0) infeasible_.push_back(marker);
        return;
    }
    for (const Symbol basic : columns_[marker]) {
        Row& row = *rowOf(basic);
        const double coefficient = row.coefficientOf(marker);
        if (coefficient == 0) continue;
        row.constant += coefficient * shift;
        noteConstant(basic, row);
        if (isRestricted(basic) && row.constant < 0) infeasible_.push_back(basic);
    }
}

// A basic dummy stands for a required equality that the others already imply; it must stay zero.
bool SimplexSolver::dummiesHold() const {
    return std::none_of(basicDummies_.begin(), basicDummies_.end(),
                        [this](Symbol dummy) { return !nearZero(rowOf(dummy)->constant); });
}

void SimplexSolver::pivot(Symbol leaving, Symbol entering) {
    Row row = untrack(leaving);
    row.solveFor(leaving, entering);
    substitute(entering, row);
    track(entering, std::move(row));
}

// Only the rows holding the symbol change; every restricted row left negative is (again) a row to mend.
void SimplexSolver::substitute(Symbol symbol, const Row& row) {
    holders_ = columns_[symbol];
    for (const Symbol basic : holders_) {
        Row& r = *rowOf(basic);
        r.substitute(symbol, row, watchOf(basic));
        noteConstant(basic, r);
    }
    infeasible_.insert(infeasible_.end(), negatives_.begin(), negatives_.end());
    objective_.substitute(symbol, row);
    if (artificial_) artificial_->substitute(symbol, row);
}

// Primal simplex: brings in symbols that lower the objective until none does.
void SimplexSolver::optimize(Row& objective) {
    while (true) {
        const auto entering = std::find_if(objective.cells.begin(), objective.cells.end(), [this](const auto& cell) {
            return kinds_[cell.first] != Kind::dummy && cell.second < 0;
        });
        if (entering == objective.cells.end()) return;
        const Symbol symbol = entering->first;
        std::optional<Symbol> leaving;
        double ratio = std::numeric_limits<double>::max();
        for (const Symbol basic : columns_[symbol]) {
            if (!isRestricted(basic)) continue;
            const Row& row = *rowOf(basic);
            const double coefficient = row.coefficientOf(symbol);
            if (coefficient >= 0) continue;
            const double r = -row.constant / coefficient;
            if (r < ratio) {
                ratio = r;
                leaving = basic;
            }
        }
        if (!leaving) return;  // unbounded: nothing limits the objective, so nothing to gain
        pivot(*leaving, symbol);
    }
}

// Dual simplex: mends rows whose restricted basic went negative, keeping the objective optimal. False
// when a row cannot be mended: a required constraint no longer fits.
bool SimplexSolver::dualOptimize() {
    bool mended = true;
    while (!infeasible_.empty()) {
        const Symbol leaving = infeasible_.back();
        infeasible_.pop_back();
        const Row* row = rowOf(leaving);
        if (!row || row->constant >= 0) continue;
        std::optional<Symbol> entering;
        double ratio = std::numeric_limits<double>::max();
        for (const auto& [symbol, coefficient] : row->cells) {
            if (coefficient <= 0 || kinds_[symbol] == Kind::dummy) continue;
            const double r = objective_.coefficientOf(symbol) / coefficient;
            if (r < ratio) {
                ratio = r;
                entering = symbol;
            }
        }
        if (!entering) {
            mended = false;
            continue;
        }
        pivot(leaving, *entering);
    }
    return mended;
}

// The row to pivot a marker into before its constraint leaves: the tightest restricted row where the
// marker's coefficient is negative, else where it is positive, else any row holding it.
std::optional<SimplexSolver::Symbol> SimplexSolver::markerLeavingRow(Symbol marker) const {
    std::optional<Symbol> negative, positive, any;
    double negativeRatio = std::numeric_limits<double>::max();
    double positiveRatio = negativeRatio;
    for (const Symbol basic : columns_[marker]) {
        const Row& row = *rowOf(basic);
        const double coefficient = row.coefficientOf(marker);
        if (coefficient == 0) continue;
        if (!isRestricted(basic)) {
            any = basic;
        } else if (coefficient < 0) {
            const double r = -row.constant / coefficient;
            if (r < negativeRatio) negativeRatio = r, negative = basic;
        } else {
            const double r = row.constant / coefficient;
            if (r < positiveRatio) positiveRatio = r, positive = basic;
        }
    }
    if (negative) return negative;
    if (positive) return positive;
    return any;
}

}  // namespace platform::ui::layout
