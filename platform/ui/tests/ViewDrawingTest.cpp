// A view of a kit above draws its own content in pictures: in its own points, over its background and
// clipped with it, below its subviews, and not at all while hidden.
#include <cairo.h>

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "platform/ui/DrawingContext.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform::ui {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00;

// Fills the left half of its bounds green.
class HalfGreen : public View {
public:
    using View::View;
    void draw(DrawingContext& drawing) const override {
        cairo_t* context = drawing.cairo();
        cairo_set_source_rgb(context, 0, 1, 0);
        cairo_rectangle(context, 0, 0, bounds().size.width / 2, bounds().size.height);
        cairo_fill(context);
    }
};

TEST(ViewDrawing, AViewOfItsOwnKindDrawsInItsPointsBetweenBackgroundAndSubviews) {
    ScreenScale scale{1};
    auto root = std::make_shared<View>(Rect(0, 0, 100, 100));
    root->setBackgroundColor(Color::white());
    auto view = std::make_shared<HalfGreen>(Rect(20, 20, 60, 40));
    view->setBackgroundColor(Color{1, 0, 0});
    root->addSubview(view);
    auto cover = std::make_shared<View>(Rect(0, 30, 60, 10));
    cover->setBackgroundColor(Color{0, 0, 1});
    view->addSubview(cover);

    const struct {
        Point at;
        std::uint32_t argb;
        const char* what;
    } probes[] = {{{30, 30}, kGreen, "its content, from its own origin"},
                  {{70, 30}, kRed, "its background where it draws nothing"},
                  {{30, 55}, kBlue, "its subview over its content"},
                  {{10, 10}, kWhite, "nothing outside it"}};
    const ImageRef shown = ViewRenderer::render(*root);
    for (const auto& probe : probes) {
        EXPECT_EQ(shown->pixel(static_cast<int>(probe.at.x), static_cast<int>(probe.at.y)), probe.argb) << probe.what;
    }

    view->setHidden(true);
    EXPECT_EQ(ViewRenderer::render(*root)->pixel(30, 30), kWhite) << "hidden, it draws nothing";
}

}  // namespace
}  // namespace platform::ui
