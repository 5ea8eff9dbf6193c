// The picture of a plain white view the size of a phone screen (390 x 844 points at 3x) through the
// renderer, against the bare work of the same size in the same run: an ARGB32 surface made and painted
// white. The counter "vs_bare" is the picture's time over the bare surface's. Instructions: run under
// callgrind with --toggle-collect='*whiteViewPicture*' or '*bareWhiteSurface*' (see docs/benchmarks.md).
#include <chrono>
#include <cstdint>

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "platform/ui/View.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform::ui {
namespace {

constexpr double kScale = 3;
constexpr double kWidth = 390;
constexpr double kHeight = 844;

[[gnu::noinline]] std::uint32_t bareWhiteSurface() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale),
                                                          static_cast<int>(kHeight * kScale));
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    const std::uint32_t corner = *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    cairo_surface_destroy(surface);
    return corner;
}

[[gnu::noinline]] std::uint32_t whiteViewPicture(View& view) { return ViewRenderer::render(view)->pixel(0, 0); }

void BM_WhiteViewPicture(benchmark::State& state) {
    ScreenScale screen(kScale);
    View view(Rect(0, 0, kWidth, kHeight));
    view.setBackgroundColor(Color::white());
    if (whiteViewPicture(view) != bareWhiteSurface()) state.SkipWithError("the picture is not the bare white");
    double pictureSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(whiteViewPicture(view));
        auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bareWhiteSurface());
        auto end = std::chrono::steady_clock::now();
        pictureSeconds += std::chrono::duration<double>(middle - start).count();
        bareSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["vs_bare"] = bareSeconds > 0 ? pictureSeconds / bareSeconds : 0;
}
BENCHMARK(BM_WhiteViewPicture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform::ui
