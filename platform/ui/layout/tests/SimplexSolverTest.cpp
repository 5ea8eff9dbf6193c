/*
 * Exercises the solver through its public calls only, on small systems of up to three unknowns and
 * on a long row of boxes. Solved and BoxRow each own a solver, add their constraints while being
 * constructed and keep handles, so that a test can later move or remove a constraint by its
 * position. For moved constants the expected values come from a second object built from the
 * edited data, which sets the kept tableau against a fresh solve. Constants stand on the
 * expression's side of the relation, so x = 10 is written with -10.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/layout/SimplexSolver.h"

namespace platform::ui::layout {
namespace {

// a·x + b·y + c (relation) 0 at a weight; the tests use two or three unknowns.
struct Row {
    double x, y, z, constant;
    Relation relation;
    double weight = kRequiredWeight;
};

// The solver is declared before the unknowns because members initialize in that order and x, y and
// z call it.
struct Solved {
    SimplexSolver solver;
    Variable x = solver.addVariable(), y = solver.addVariable(), z = solver.addVariable();
    std::vector<std::optional<ConstraintHandle>> handles;

    // A refused row still pushes its empty handle, so handles[i] belongs to rows[i].
    explicit Solved(const std::vector<Row>& rows) {
        for (const Row& row : rows) handles.push_back(add(row));
    }
    std::optional<ConstraintHandle> add(const Row& row) {
        return solver.addConstraint(expression(row), row.relation, row.weight);
    }
    // All three terms are passed even at coefficient 0; the solver skips those, so an unknown that
    // no row uses has no tableau row and reads as 0.
    LinearExpression expression(const Row& row) const { return {{{x, row.x}, {y, row.y}, {z, row.z}}, row.constant}; }
    std::vector<double> values() const { return {solver.value(x), solver.value(y), solver.value(z)}; }
};

// ASSERT_EQ returns from this helper only, which keeps the loop within both vectors; the calling
// test goes on.
void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& name) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << name << " value " << i;
}

constexpr auto eq = Relation::equal;
constexpr auto ge = Relation::greaterOrEqual;
constexpr auto le = Relation::lessOrEqual;

TEST(SimplexSolver, SolvesRequiredAndWeightedSystems) {
    struct Case {
        std::string name;
        std::vector<Row> rows;
        std::vector<double> expected;
    };
    // Optional rows cost weight times miss. With x + y = 100 and both wished at 70, x = 70 and y =
    // 30 costs 40 × 1, while x = 30 and y = 70 would cost 40 × 5. In the case after it, y ≤ 20 and
    // y - x ≥ 8 hold x to 12.
    const std::vector<Case> cases{
        {"equalities chain", {{1, 0, 0, -10, eq}, {-1, 1, 0, -5, eq}, {0, -2, 1, 0, eq}}, {10, 15, 30}},
        {"inequality bounds a weak wish", {{1, 0, 0, -10, ge}, {1, 0, 0, -5, eq, 1}}, {10, 0, 0}},
        {"upper bound against a wish", {{1, 0, 0, -50, le}, {1, 0, 0, -80, eq, 1}}, {50, 0, 0}},
        {"stronger wish wins", {{1, 0, 0, -100, eq, 1}, {1, 0, 0, -200, eq, 10}}, {200, 0, 0}},
        {"wishes meet in the middle of a sum",
         {{1, 1, 0, -100, eq}, {1, 0, 0, -70, eq, 5}, {0, 1, 0, -70, eq, 1}},
         {70, 30, 0}},
        {"inequalities between unknowns",
         {{-1, 1, 0, -8, ge}, {0, 1, 0, -20, le}, {1, 0, 0, 0, ge}, {1, 0, 0, -100, eq, 1}},
         {12, 20, 0}},
        {"redundant required equality", {{1, 0, 0, -4, eq}, {2, 0, 0, -8, eq}}, {4, 0, 0}},
    };
    for (const auto& c : cases) {
        Solved solved(c.rows);
        for (const auto& handle : solved.handles) EXPECT_TRUE(handle) << c.name;
        expectNear(solved.values(), c.expected, c.name);
    }
}

TEST(SimplexSolver, RefusesARequiredConflictAndKeepsWhatHeld) {
    // The refusals take two paths. In the first and third set the last row reduces to dummies with
    // a constant left over, such as 3 - 4. In the second, x = 10 + slack turns x ≤ 5 into 5 plus
    // two slacks, which the artificial variable cannot bring to zero.
    const std::vector<std::vector<Row>> conflicts{
        {{1, 0, 0, -10, eq}, {1, 0, 0, -20, eq}},
        {{1, 0, 0, -10, ge}, {1, 0, 0, -5, le}},
        {{1, -1, 0, 0, eq}, {1, 0, 0, -3, eq}, {0, 1, 0, -4, eq}},
    };
    for (const auto& rows : conflicts) {
        Solved solved({rows.begin(), rows.end() - 1});
        const std::vector<double> before = solved.values();
        EXPECT_FALSE(solved.add(rows.back()));
        expectNear(solved.values(), before, "after the refusal");
        // Weighted wishes still work on the kept system.
        EXPECT_TRUE(solved.add({0, 0, 1, -9, eq, 1}));
        // No earlier row uses z, so its wish is met in full.
        EXPECT_NEAR(solved.solver.value(solved.z), 9, 1e-6);
    }
}

// Moving one constant re-solves from the kept tableau; the answer equals a solve from scratch.
TEST(SimplexSolver, MovesAConstantIncrementallyToTheFreshAnswer) {
    struct Edit {
        std::string name;
        std::vector<Row> rows;
        size_t edited;
        double constant;
    };
    // A wish moved to 2 under x ≥ 10 stops at 10. The optional x ≤ 60 at weight 3 first beats the
    // wish for 90; moved to 120, it lets x reach 90. In the required equality case z is only
    // bounded by z ≥ y, and both solves agree because its slack rests at zero.
    const std::vector<Edit> edits{
        {"weak wish moves", {{1, 0, 0, -10, ge}, {1, 0, 0, -30, eq, 1}, {-1, 1, 0, -5, eq}}, 1, -50},
        {"weak wish pushes into a bound", {{1, 0, 0, -10, ge}, {1, 0, 0, -30, eq, 1}, {-1, 1, 0, -5, eq}}, 1, -2},
        {"bound moves past a wish", {{1, 0, 0, -10, ge}, {1, 0, 0, -30, eq, 1}, {0, 1, 0, -1, eq}}, 0, -40},
        {"required equality moves", {{1, 0, 0, -10, eq}, {-1, 1, 0, -5, eq}, {0, 1, -1, 0, le}}, 0, -25},
        {"competing wishes", {{1, 1, 0, -100, eq}, {1, 0, 0, -70, eq, 5}, {0, 1, 0, -70, eq, 1}}, 1, -20},
        {"optional inequality", {{1, 0, 0, -60, le, 3}, {1, 0, 0, -90, eq, 1}, {0, 1, 0, -2, eq}}, 0, -120},
    };
    for (const auto& e : edits) {
        Solved kept(e.rows);
        ASSERT_TRUE(kept.handles[e.edited]) << e.name;
        EXPECT_TRUE(kept.solver.setConstant(*kept.handles[e.edited], e.constant)) << e.name;
        std::vector<Row> changed = e.rows;
        changed[e.edited].constant = e.constant;
        expectNear(kept.values(), Solved(changed).values(), e.name);
    }
}

TEST(SimplexSolver, RemovingAConstraintLetsTheOthersTakeOver) {
    Solved solved({{1, 0, 0, -10, ge}, {1, 0, 0, -40, eq, 1}, {1, 0, 0, -20, le}});
    EXPECT_NEAR(solved.solver.value(solved.x), 20, 1e-6);
    solved.solver.removeConstraint(*solved.handles[2]);
    EXPECT_NEAR(solved.solver.value(solved.x), 40, 1e-6);
    // Only x ≥ 10 is left, which any larger x would meet too; the removal pivots the bound's slack
    // out of the basis, so x lands on the bound itself.
    solved.solver.removeConstraint(*solved.handles[1]);
    EXPECT_NEAR(solved.solver.value(solved.x), 10, 1e-6);
    // A required move that no longer fits is refused and the constraint leaves.
    Solved bound({{1, 0, 0, -10, ge}, {1, 0, 0, -20, le}});
    // The upper bound's slack is 10 minus the lower bound's slack. Moving 20 to 5 makes that
    // constant -5 with no positive coefficient to pivot on, so the move fails.
    EXPECT_FALSE(bound.solver.setConstant(*bound.handles[1], -5));
    EXPECT_NEAR(bound.solver.value(bound.x), 10, 1e-6);
}

// A row of boxes, each right after the one before, wishing (each at a weight of its own) for a width
// between bounds, in a row too short for every wish: many rows share each unknown, so substitutions and
// moves reach rows all over the tableau, and the answer is unique.
struct BoxRow {
    static constexpr int kBoxes = 40;
    SimplexSolver solver;
    std::vector<Variable> left, width;
    std::vector<ConstraintHandle> wishes, gaps;

    // The first left edge and the 39 gaps take 8 + 39 × 4 = 164, leaving 1836 for the widths.
    // Weights run from 1 to 40, so the cheapest way to fit narrows the boxes of lowest index
    // first.
    explicit BoxRow(const std::vector<double>& wished) {
        for (int i = 0; i < kBoxes; ++i) left.push_back(solver.addVariable()), width.push_back(solver.addVariable());
        solver.addConstraint({{{left[0], 1}}, -8}, Relation::equal, kRequiredWeight);
        for (int i = 0; i < kBoxes; ++i) {
            if (i > 0)
                gaps.push_back(*solver.addConstraint({{{left[i], 1}, {left[i - 1], -1}, {width[i - 1], -1}}, -4},
                                                     Relation::equal, kRequiredWeight));
            solver.addConstraint({{{width[i], 1}}, -10}, Relation::greaterOrEqual, kRequiredWeight);
            solver.addConstraint({{{width[i], 1}}, -200}, Relation::lessOrEqual, kRequiredWeight);
            wishes.push_back(*solver.addConstraint({{{width[i], 1}}, -wished[i]}, Relation::equal, 1 + i));
        }
        // The row may not reach past the screen's edge, which makes the last boxes give way.
        solver.addConstraint({{{left.back(), 1}, {width.back(), 1}}, -2000}, Relation::lessOrEqual, kRequiredWeight);
    }
    std::vector<double> values() const {
        std::vector<double> all;
        for (int i = 0; i < kBoxes; ++i) all.push_back(solver.value(left[i])), all.push_back(solver.value(width[i]));
        return all;
    }
};

TEST(SimplexSolver, ManyMovesInAWideTableauEndWhereAFreshSolveStarts) {
    std::vector<double> wished;
    for (int i = 0; i < BoxRow::kBoxes; ++i) wished.push_back(20 + (i * 37) % 90);
    BoxRow kept(wished);
    // A fixed seed repeats the same moves on each run, and unsigned arithmetic wraps by
    // definition.
    unsigned state = 12345;
    for (int move = 0; move < 200; ++move) {
        state = state * 1103515245 + 12345;
        const int box = static_cast<int>((state >> 8) % BoxRow::kBoxes);
        wished[box] = 5 + static_cast<double>((state >> 16) % 230);  // some beyond either bound
        // The move must succeed whatever the wish, since wishes are optional and widths of 10
        // already fit the row.
        ASSERT_TRUE(kept.solver.setConstant(kept.wishes[box], -wished[box]));
        if (move % 40 == 39) expectNear(kept.values(), BoxRow(wished).values(), "after move " + std::to_string(move));
    }
    expectNear(kept.values(), BoxRow(wished).values(), "at the end");
    // Without the gaps the row no longer binds: every box gets its wish within the bounds.
    for (const ConstraintHandle gap : kept.gaps) kept.solver.removeConstraint(gap);
    // The last left edge is now free to move back and satisfy the screen's edge, so only the
    // required bounds limit a width: a wish of 5 gives 10, and 234 gives 200.
    for (int i = 0; i < BoxRow::kBoxes; ++i)
        EXPECT_NEAR(kept.solver.value(kept.width[i]), std::clamp(wished[i], 10.0, 200.0), 1e-6) << i;
}

}  // namespace
}  // namespace platform::ui::layout
