// Screens of 20, 200 and 1,000 views held by four constraints each: laid out from scratch, and laid out
// again after one constant changed (as an animation or a growing label does). Both run side by side;
// the aim is the second at most a tenth of the first. The argument is the number of rows of ten tiles.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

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

// The same screens in a JavaScript Cassowary solver (kiwi/tile-layout.mjs, run with node), its CPU times
// read in this run: "scratch_vs_kiwi" is our solve from scratch over kiwi's, "change_vs_remove_add" our
// re-solve after one changed constant over kiwi's remove-and-add of that constraint, "change_vs_edit"
// over kiwi's edit variable. Skipped, saying why, without node or the package (installed with
// `npm install --prefix <build folder>/kiwi @lume/kiwi`, never by the benchmark).
std::optional<nlohmann::json> kiwiFigures(int rows, std::string& why) {
    const char* folder = std::getenv("PALVEXA_KIWI_MODULES");
    const std::string modules = folder ? folder : PALVEXA_KIWI_MODULES;
    const std::string command = "node '" PALVEXA_KIWI_SCRIPT "' '" + modules + "' " + std::to_string(rows) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    if (pipe) {
        char buffer[4096];
        for (size_t read; (read = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
        if (pclose(pipe) != 0) pipe = nullptr;
    }
    const auto figures = nlohmann::json::parse(output, nullptr, false);
    if (!pipe || figures.is_discarded() || !figures.is_object()) {
        while (!output.empty() && std::isspace(static_cast<unsigned char>(output.back()))) output.pop_back();
        why = "node did not run the reference (is node installed?): " + output.substr(0, 200);
        return std::nullopt;
    }
    if (figures.contains("missing")) {
        why = figures["missing"].get<std::string>() +
              "; install it with npm install --prefix <build folder>/kiwi @lume/kiwi";
        return std::nullopt;
    }
    return figures;
}

bool sameFrame(const View& view, const nlohmann::json& frame) {
    const Rect f = view.frame();
    return frame == nlohmann::json{f.minX(), f.minY(), f.size.width, f.size.height};
}

template <typename Body>
double cpuMicrosecondsPerCall(int calls, Body body) {
    const std::clock_t start = std::clock();
    for (int i = 0; i < calls; ++i) body(i);
    return static_cast<double>(std::clock() - start) * 1e6 / CLOCKS_PER_SEC / calls;
}

void BM_LayoutAgainstKiwi(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    std::string why;
    const auto kiwi = kiwiFigures(rows, why);
    if (!kiwi) {
        state.SkipWithError(why.c_str());
        return;
    }
    TileScreen screen(rows);
    screen.root->layoutIfNeeded();
    layOutAfterChange(screen, 91);
    if (!sameFrame(*screen.tiles[kColumns - 1], (*kiwi)["firstRowEnd"]) ||
        !sameFrame(*screen.tiles.back(), (*kiwi)["last"])) {
        state.SkipWithError("kiwi placed the tiles elsewhere");
        return;
    }
    const int calls = std::max(5, 1000 / rows);
    std::vector<std::unique_ptr<TileScreen>> fresh;
    for (int i = 0; i < calls; ++i) fresh.push_back(std::make_unique<TileScreen>(rows));
    const double scratch = cpuMicrosecondsPerCall(calls, [&](int i) { layOutFromScratch(*fresh[i]); });
    fresh.clear();
    double width = 91;
    std::int64_t changes = 0;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        width = width == 90 ? 91 : 90;
        layOutAfterChange(screen, width);
        ++changes;
    }
    const double change =
        static_cast<double>(std::clock() - start) * 1e6 / CLOCKS_PER_SEC / static_cast<double>(changes);
    state.counters["scratch_us"] = scratch;
    state.counters["change_us"] = change;
    state.counters["kiwi_scratch_us"] = (*kiwi)["scratch"].get<double>();
    state.counters["kiwi_remove_add_us"] = (*kiwi)["removeAdd"].get<double>();
    state.counters["kiwi_edit_us"] = (*kiwi)["edit"].get<double>();
    state.counters["scratch_vs_kiwi"] = scratch / (*kiwi)["scratch"].get<double>();
    state.counters["change_vs_remove_add"] = change / (*kiwi)["removeAdd"].get<double>();
    state.counters["change_vs_edit"] = change / (*kiwi)["edit"].get<double>();
}
BENCHMARK(BM_LayoutAgainstKiwi)->Arg(2)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform::ui
