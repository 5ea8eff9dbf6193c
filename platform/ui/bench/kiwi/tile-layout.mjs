// The tile screens of platform_ui_layout_bench in a JavaScript Cassowary solver (@lume/kiwi), for the
// C++ benchmark to compare with in the same run. Usage: node tile-layout.mjs <node_modules folder> <rows>
// Prints one line of JSON: CPU microseconds per solve from scratch, per re-solve after one constant
// changed (the constraint removed and added again) and per edit-variable suggestion, and two tiles'
// frames (left, top, width, height) with the first width at 91.
import { pathToFileURL } from "node:url";
import path from "node:path";

const [modulesFolder, rowsText] = process.argv.slice(2);
if (!modulesFolder || !rowsText || modulesFolder === "--help" || modulesFolder === "-h") {
    console.log("usage: node tile-layout.mjs <node_modules folder holding @lume/kiwi> <rows of ten tiles>");
    process.exit(modulesFolder === "--help" || modulesFolder === "-h" ? 0 : 2);
}
let kiwi;
try {
    kiwi = await import(pathToFileURL(path.join(modulesFolder, "@lume/kiwi/dist/kiwi.js")).href);
} catch {
    console.log(JSON.stringify({ missing: `@lume/kiwi is not installed under ${modulesFolder}` }));
    process.exit(0);
}
const { Solver, Variable, Expression, Constraint, Operator, Strength } = kiwi;
const rows = Number(rowsText);
const columns = 10;

// Each tile after its left neighbour and below its upper one; the first of a row 90 wide (or
// `firstWidth`), the others as wide as their neighbour; all required, as in the C++ benchmark.
function build(firstWidth, editable) {
    const solver = new Solver();
    const root = { left: new Variable(), top: new Variable(), width: new Variable(), height: new Variable() };
    const add = (expression, constant) =>
        solver.addConstraint(new Constraint(expression.plus(constant), Operator.Eq, 0, Strength.required));
    add(new Expression(root.left), 0);
    add(new Expression(root.top), 0);
    add(new Expression(root.width), -1200);
    add(new Expression(root.height), -2000);
    const tiles = [];
    let widthConstraint = null;
    for (let row = 0; row < rows; ++row) {
        for (let column = 0; column < columns; ++column) {
            const tile = { left: new Variable(), top: new Variable(), width: new Variable(), height: new Variable() };
            const left = column > 0 ? tiles[tiles.length - 1] : null;
            const above = row > 0 ? tiles[tiles.length - columns] : null;
            if (left) add(new Expression(tile.left, [-1, left.left], [-1, left.width]), -4);
            else add(new Expression(tile.left, [-1, root.left]), -8);
            if (above) add(new Expression(tile.top, [-1, above.top], [-1, above.height]), -4);
            else add(new Expression(tile.top, [-1, root.top]), -8);
            if (left) {
                add(new Expression(tile.width, [-1, left.width]), 0);
            } else if (tiles.length === 0) {
                if (editable) {
                    solver.addEditVariable(tile.width, Strength.strong);
                    solver.suggestValue(tile.width, firstWidth);
                } else {
                    widthConstraint = new Constraint(new Expression(tile.width, -firstWidth), Operator.Eq, 0,
                                                     Strength.required);
                    solver.addConstraint(widthConstraint);
                }
            } else {
                add(new Expression(tile.width), -90);
            }
            add(new Expression(tile.height), -(30 + (row % 3)));
            tiles.push(tile);
        }
    }
    solver.updateVariables();
    return { solver, tiles, widthConstraint };
}

// The process's CPU microseconds (the machine is shared, so CPU rather than wall time, as the C++ side).
function cpuNow() {
    const { user, system } = process.cpuUsage();
    return user + system;
}

// CPU microseconds per call, warmed up: the fastest of five rounds of enough calls to last about 50 ms.
function time(body) {
    for (let i = 0; i < 3; ++i) body(i);
    let calls = 1;
    for (let start = cpuNow(); cpuNow() - start < 50000; ++calls) body(calls);
    let best = Infinity;
    for (let round = 0; round < 5; ++round) {
        const start = cpuNow();
        for (let i = 0; i < calls; ++i) body(i);
        best = Math.min(best, (cpuNow() - start) / calls);
    }
    return best;
}

const scratch = time(() => build(90, false));
const kept = build(90, false);
const removeAdd = time((i) => {
    kept.solver.removeConstraint(kept.widthConstraint);
    kept.widthConstraint = new Constraint(new Expression(kept.tiles[0].width, -(i % 2 ? 90 : 91)), Operator.Eq, 0,
                                          Strength.required);
    kept.solver.addConstraint(kept.widthConstraint);
    kept.solver.updateVariables();
});
const edited = build(90, true);
const edit = time((i) => {
    edited.solver.suggestValue(edited.tiles[0].width, i % 2 ? 90 : 91);
    edited.solver.updateVariables();
});
// The frames of the first row's last tile (moved by the changed width) and of the very last tile.
const frame = (tile) => [tile.left.value(), tile.top.value(), tile.width.value(), tile.height.value()];
const changed = build(91, false).tiles;
console.log(JSON.stringify({ rows, scratch, removeAdd, edit, firstRowEnd: frame(changed[columns - 1]), last: frame(changed.at(-1)) }));
