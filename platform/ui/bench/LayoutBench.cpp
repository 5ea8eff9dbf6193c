// A screen of 200 views held by 800 constraints: laid out from scratch, and laid out again after one
// constant changed (as an animation or a growing label does). Both run side by side; the aim is the
// second at most a tenth of the first.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

constexpr int kRows = 20;
constexpr int kColumns = 10;

// Rows of tiles: each tile after its left neighbour and below its upper one, the first of each row as
// wide as it likes, the others as wide as their neighbour; four constraints a tile.
struct Screen200 {
    std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 1200, 2000));
    std::vector<std::shared_ptr<View>> tiles;
    std::shared_ptr<LayoutConstraint> firstWidth;

    Screen200() {
        Constraints constraints;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                auto tile = std::make_shared<View>();
                tile->setTranslatesAutoresizingMaskIntoConstraints(false);
                root->addSubview(tile);
                const View* left = column > 0 ? tiles.back().get() : nullptr;
                const View* above = row > 0 ? tiles[tiles.size() - kColumns].get() : nullptr;
                constraints.push_back(
                    left ? tile->leadingAnchor().constraintEqualTo(const_cast<View*>(left)->trailingAnchor(), 4)
                         : tile->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 8));
                constraints.push_back(
                    above ? tile->topAnchor().constraintEqualTo(const_cast<View*>(above)->bottomAnchor(), 4)
                          : tile->topAnchor().constraintEqualTo(root->topAnchor(), 8));
                constraints.push_back(
                    left ? tile->widthAnchor().constraintEqualTo(const_cast<View*>(left)->widthAnchor())
                         : tile->widthAnchor().constraintEqualToConstant(90));
                constraints.push_back(tile->heightAnchor().constraintEqualToConstant(30 + row % 3));
                if (!left && !above) firstWidth = constraints[2];
                tiles.push_back(tile);
            }
        }
        LayoutConstraint::activate(constraints);
    }
};

void BM_LayoutFromScratch(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<Screen200>();
        state.ResumeTiming();
        screen->root->layoutIfNeeded();
        benchmark::DoNotOptimize(screen->tiles.back()->frame());
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutFromScratch)->Unit(benchmark::kMicrosecond);

void BM_LayoutAfterOneConstantChanged(benchmark::State& state) {
    Screen200 screen;
    screen.root->layoutIfNeeded();
    double width = 90;
    for (auto _ : state) {
        width = width == 90 ? 91 : 90;
        screen.firstWidth->setConstant(width);
        screen.root->layoutIfNeeded();
        benchmark::DoNotOptimize(screen.tiles.back()->frame());
    }
}
BENCHMARK(BM_LayoutAfterOneConstantChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform::ui
