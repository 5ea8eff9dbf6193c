// A POI name of 100 KB drawn cut to one line of a 170-point label, against the plain baseline of laying
// the same text out once (its width). The aim: drawing costs about one layout, not one per character
// the cut drops.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/ui/Label.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/ViewRenderer.h"

namespace platform::ui {
namespace {

std::string longName() {
    std::string text;
    while (text.size() < 100 * 1024) text += "Punto 31 \u30FB \u00C1rea \u00F1 wide-Words ";
    return text;
}

void BM_LayoutOfALongName(benchmark::State& state) {
    const std::string text = longName();
    for (auto _ : state) benchmark::DoNotOptimize(TextPainter::width(text, Font::system(17)));
}
BENCHMARK(BM_LayoutOfALongName)->Unit(benchmark::kMillisecond);

void BM_LongNameCutToOneLine(benchmark::State& state) {
    auto label = std::make_shared<Label>(Rect(0, 0, 170, 24));
    label->setText(longName());
    for (auto _ : state) benchmark::DoNotOptimize(ViewRenderer::render(*label));
}
BENCHMARK(BM_LongNameCutToOneLine)->Unit(benchmark::kMillisecond);

void BM_LongNameCutToTwoLines(benchmark::State& state) {
    auto label = std::make_shared<Label>(Rect(0, 0, 170, 48));
    label->setNumberOfLines(2);
    label->setText(longName());
    for (auto _ : state) benchmark::DoNotOptimize(ViewRenderer::render(*label));
}
BENCHMARK(BM_LongNameCutToTwoLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::ui
