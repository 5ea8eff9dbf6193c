// Screens of 20, 200 and 1,000 views held by four constraints each: laid out from scratch, and laid out
// again after one constant changed (as an animation or a growing label does). Both run side by side;
// the aim is the second at most a tenth of the first. The argument is the number of rows of ten tiles.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

constexpr int kColumns = 10;

// Rows of tiles: each tile after its left neighbour and below its upper one, the first of each row as
// wide as it likes, the others as wide as their neighbour; four constraints a tile.
struct TileScreen {
    std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 1200, 2000));
    std::vector<std::shared_ptr<View>> tiles;
    std::shared_ptr<LayoutConstraint> firstWidth;

    explicit TileScreen(int rows) {
        Constraints constraints;
        for (int row = 0; row < rows; ++row) {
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

// Out of line, so callgrind can count each side alone (--toggle-collect='*layOutFromScratch*' or
// '*layOutAfterChange*').
[[gnu::noinline]] void layOutFromScratch(TileScreen& screen) { screen.root->layoutIfNeeded(); }

[[gnu::noinline]] void layOutAfterChange(TileScreen& screen, double width) {
    screen.firstWidth->setConstant(width);
    screen.root->layoutIfNeeded();
}

void BM_LayoutFromScratch(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = std::make_unique<TileScreen>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        layOutFromScratch(*screen);
        benchmark::DoNotOptimize(screen->tiles.back()->frame());
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutFromScratch)->Arg(2)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_LayoutAfterOneConstantChanged(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    TileScreen screen(rows);
    screen.root->layoutIfNeeded();
    // The re-solve must find the frames a solve from scratch finds.
    layOutAfterChange(screen, 91);
    TileScreen fresh(rows);
    fresh.firstWidth->setConstant(91);
    layOutFromScratch(fresh);
    for (size_t i = 0; i < screen.tiles.size(); ++i) {
        if (screen.tiles[i]->frame() != fresh.tiles[i]->frame()) state.SkipWithError("the re-solve differs");
    }
    double width = 91;
    for (auto _ : state) {
        width = width == 90 ? 91 : 90;
        layOutAfterChange(screen, width);
        benchmark::DoNotOptimize(screen.tiles.back()->frame());
    }
}
BENCHMARK(BM_LayoutAfterOneConstantChanged)->Arg(2)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform::ui
