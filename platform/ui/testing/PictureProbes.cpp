/*
 * Counts pixels of a finished picture and turns the counts into test results. Places come in
 * points: pixels() makes pixel ranges of them, commonest() picks the ground colour of a range, and
 * inkedPixels() counts what stands out from it, which the ink, plainness and blankness checks
 * build on. drawsShownTexts() compares the picture with the live view tree, so the tree must still
 * be as it was when drawn. checkedPicture() keeps to that by drawing and then checking at once.
 */
#include "platform/ui/testing/PictureProbes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/ViewDescription.h"

namespace platform::ui {
namespace {

// The shift picks the byte: 24 alpha, 16 red, 8 green, 0 blue. channel(0xFF336699, 8) is 0x66, or
// 102. The signed result lets near() subtract two channels without wrapping below zero.
int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16, 24}) {
        // One channel too far off is enough, alpha included; a difference equal to the tolerance
        // still passes. With tolerance 12, 100 is near 112 but not 113.
        if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
    }
    return true;
}

// Premultiplied ARGB, as the pictures hold it.
std::uint32_t argbOf(Color colour) {
    // Clamping keeps a component above 1 from spilling into the neighbouring byte when shifted.
    // Full red at alpha 0.5 gives 127.5, rounded to 128, for both alpha and red: 0x80800000.
    auto byte = [](double value) { return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    const double alpha = colour.alpha;
    return byte(alpha) << 24 | byte(colour.red * alpha) << 16 | byte(colour.green * alpha) << 8 |
           byte(colour.blue * alpha);
}

// Texts of low contrast (a dimmed button's title) still differ from their ground by this much.
constexpr int kTextTolerance = 12;

// The part of the view inside the window and every clipping view around it, in the window.
Rect visibleRect(const View& view, const View& window) {
    Rect visible = view.convert(view.bounds(), nullptr);
    for (const View* around = view.superview(); around; around = around->superview()) {
        // Views that do not clip let their subviews show outside them, so they cut nothing off.
        // The window cuts in any case.
        if (!around->clipsToBounds() && !around->layer().masksToBounds() && around != &window) continue;
        const Rect bounds = around->convert(around->bounds(), nullptr);
        const double minX = std::max(visible.minX(), bounds.minX()), minY = std::max(visible.minY(), bounds.minY());
        // Sizes stop at zero: a view spanning x 0 to 50 under a clip spanning 80 to 100 gets width
        // max(0, 50 - 80) = 0, not -30.
        visible = {minX, minY, std::max(0.0, std::min(visible.maxX(), bounds.maxX()) - minX),
                   std::max(0.0, std::min(visible.maxY(), bounds.maxY()) - minY)};
    }
    return visible;
}

std::string hex(std::uint32_t argb) {
    char text[12];
    std::snprintf(text, sizeof text, "#%08X", argb);
    return text;
}

}  // namespace

PictureProbes::PictureProbes(ImageRef picture) : picture_(std::move(picture)) {
    // Checked once here, so the other methods use picture_ without asking again.
    if (!picture_) throw std::invalid_argument("no picture to probe");
}

// Rounds each edge on its own rather than the width, so rectangles that touch in points also touch
// in pixels. The max ends are exclusive: at scale 2, x from 10.2 to 20.4 becomes pixels 20 up to,
// not including, 41. The clamping keeps loops over the range inside the picture.
PictureProbes::PixelRange PictureProbes::pixels(Rect rect) const {
    const double scale = picture_->scale();
    auto clampX = [&](double x) {
        return std::clamp(static_cast<int>(std::lround(x * scale)), 0, picture_->pixelWidth());
    };
    auto clampY = [&](double y) {
        return std::clamp(static_cast<int>(std::lround(y * scale)), 0, picture_->pixelHeight());
    };
    return {clampX(rect.minX()), clampY(rect.minY()), clampX(rect.maxX()), clampY(rect.maxY())};
}

std::uint32_t PictureProbes::commonest(const PixelRange& range) const {
    std::map<std::uint32_t, int> counts;
    for (int y = range.minY; y < range.maxY; ++y) {
        for (int x = range.minX; x < range.maxX; ++x) ++counts[picture_->pixel(x, y)];
    }
    // An empty range has no colour to pick. The 0 is never compared, as the caller's loop over the
    // same range does not run either.
    if (counts.empty()) return 0;
    // On a tie the lowest ARGB value wins, since the map is sorted and max_element keeps the first
    // maximum.
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

int PictureProbes::darkPixels(Rect rect) const {
    const PixelRange range = pixels(rect);
    int dark = 0;
    for (int y = range.minY; y < range.maxY; ++y) {
        for (int x = range.minX; x < range.maxX; ++x) {
            const std::uint32_t pixel = picture_->pixel(x, y);
            const int sum = channel(pixel, 16) + channel(pixel, 8) + channel(pixel, 0);
            // Alpha must be at least half, or clear pixels, whose channels are all 0, would count
            // as dark. Grey 0xFF7F7F7F sums to 381 and counts; 0xFF808080 sums to 384 and does
            // not.
            dark += channel(pixel, 24) >= 128 && sum < 3 * 128;
        }
    }
    return dark;
}

int PictureProbes::inkedPixels(Rect rect, int tolerance) const {
    const PixelRange range = pixels(rect);
    // If a drawing of one colour covers more pixels than its ground, the two swap roles and the
    // ground is counted as ink.
    const std::uint32_t ground = commonest(range);
    int inked = 0;
    for (int y = range.minY; y < range.maxY; ++y) {
        for (int x = range.minX; x < range.maxX; ++x) inked += !near(picture_->pixel(x, y), ground, tolerance);
    }
    return inked;
}

int PictureProbes::changedPixels(const PictureProbes& other, Rect rect, int tolerance) const {
    const PixelRange range = pixels(rect);
    const PixelRange theirs = other.pixels(rect);
    int changed = 0;
    // Compares equal pixel positions, so both pictures need the same scale. Stopping at the
    // smaller end keeps reads inside both pictures; what only one of them covers is not counted.
    for (int y = range.minY; y < std::min(range.maxY, theirs.maxY); ++y) {
        for (int x = range.minX; x < std::min(range.maxX, theirs.maxX); ++x) {
            changed += !near(picture_->pixel(x, y), other.picture_->pixel(x, y), tolerance);
        }
    }
    return changed;
}

::testing::AssertionResult PictureProbes::showsInk(Rect rect, int minimum) const {
    const int inked = inkedPixels(rect);
    if (inked >= minimum) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << inked << " inked pixels inside " << describe(rect) << ", fewer than "
                                         << minimum;
}

::testing::AssertionResult PictureProbes::showsInkOf(const View& view, int minimum) const {
    // Takes the whole frame in window coordinates, unclipped, so the picture has to be one of the
    // window.
    const auto shown = showsInk(view.convert(view.bounds(), nullptr), minimum);
    return shown ? shown : ::testing::AssertionFailure() << describe(view) << ": " << shown.message();
}

::testing::AssertionResult PictureProbes::showsDarkText(Rect rect, int minimum) const {
    const int dark = darkPixels(rect);
    if (dark >= minimum) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << dark << " dark pixels inside " << describe(rect) << ", fewer than "
                                         << minimum;
}

::testing::AssertionResult PictureProbes::isPlain(Rect rect, int tolerance) const {
    const int inked = inkedPixels(rect, tolerance);
    if (inked == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << inked << " inked pixels inside " << describe(rect);
}

::testing::AssertionResult PictureProbes::hasColour(Point point, Color colour, int tolerance) const {
    const PixelRange range = pixels({point, {}});
    // A point beyond the right or bottom edge is clamped to the width or height, one past the last
    // pixel, and must not be read.
    if (range.minX >= picture_->pixelWidth() || range.minY >= picture_->pixelHeight()) {
        return ::testing::AssertionFailure() << describe(Rect{point, {}}) << " lies outside the picture";
    }
    const std::uint32_t drawn = picture_->pixel(range.minX, range.minY);
    if (near(drawn, argbOf(colour), tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the pixel at " << describe(Rect{point, {}}) << " is " << hex(drawn)
                                         << ", not near " << hex(argbOf(colour));
}

::testing::AssertionResult PictureProbes::isNotBlank() const {
    const Size size = picture_->size();
    // With tolerance 0 a single differing pixel is enough.
    if (inkedPixels({0, 0, size.width, size.height}, 0) > 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the picture is one plain colour";
}

::testing::AssertionResult PictureProbes::drawsShownTexts(View& root, int minimum) const {
    const Window* window = root.window();
    if (!window) return ::testing::AssertionFailure() << describe(root) << " is in no window";
    const std::vector<View*> shown = ShownViews::of(root);
    int checked = 0;
    auto failure = ::testing::AssertionFailure() << "texts without ink:";
    bool failed = false;
    for (size_t i = 0; i < shown.size(); ++i) {
        View& view = *shown[i];
        const std::string text = shownText(view);
        // A view repeating its superview's text, as a button's title label does, is skipped so
        // that one text is not checked twice.
        if (text.empty() || (view.superview() && shownText(*view.superview()) == text)) continue;
        const Rect visible = visibleRect(view, *window);
        // A text under an opaque view drawn after it (a list over an empty-list message, a footer
        // over the last rows) is not on the picture.
        const bool covered =
            std::any_of(shown.begin() + static_cast<std::ptrdiff_t>(i) + 1, shown.end(), [&](const View* later) {
                // Views inside this one are no cover, since their grounds are part of it. Only the
                // middle is tested: a later view over a mere corner does not excuse missing ink.
                const auto ground = later->backgroundColor();
                return ground && ground->alpha >= 0.99 && !later->isDescendant(&view) &&
                       visibleRect(*later, *window).contains(visible.center());
            });
        if (covered) continue;
        ++checked;
        // A visible strip too thin for a pixel fails too: at scale 1, y from 10 to 10.4 rounds to
        // 10 and 10, which leaves no pixels and no ink.
        if (inkedPixels(visible, kTextTolerance) < minimum) {
            failed = true;
            failure << " " << describe(view);
        }
    }
    if (failed) return failure;
    return ::testing::AssertionSuccess() << checked << " texts drawn";
}

PictureProbes checkedPicture(View& root, const std::filesystem::path& file) {
    PictureProbes probes(ViewRenderer::writePNG(root, file));
    // EXPECT rather than ASSERT, so a blank picture still gets the text check and the caller still
    // gets its probes.
    EXPECT_TRUE(probes.isNotBlank()) << file.filename();
    EXPECT_TRUE(probes.drawsShownTexts(root)) << file.filename();
    return probes;
}

}  // namespace platform::ui
