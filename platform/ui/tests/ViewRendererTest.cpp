/*
 * Builds small view trees on a white ground of 100 x 100 points, renders them with
 * ViewRenderer::render and checks the picture, either pixel by pixel or by counting dark or red
 * pixels inside a rectangle. The pictures are made at one pixel per point, so view coordinates
 * serve directly as pixel indexes. A picture shows the tree as it was when rendered, so a test
 * that changes a view renders again. Tests that loop either make a new ground for each case or
 * remove the views they added to the shared root.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/testing/UiTestSupport.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/ViewRenderer.h"

namespace platform::ui {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00,
                        kBlack = 0xFF000000;

// A nullopt colour leaves the view without a background, so that only its layer and subviews can
// show. The parent keeps the view, and later boxes are drawn over earlier ones.
std::shared_ptr<View> box(View& parent, Rect frame, std::optional<Color> color) {
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(color);
    parent.addSubview(view);
    return view;
}

// 20 x 10 pixels: the left half red, the right half blue.
ImageRef halves(const std::string& name = "halves") {
    std::vector<std::uint32_t> pixels(200);
    for (int i = 0; i < 200; ++i) pixels[i] = i % 20 < 10 ? kRed : kBlue;
    return std::make_shared<Image>(20, 10, std::move(pixels), 1, name);
}

// Allows each channel, alpha included, to be off by 2, because blending rounds: half of 255 is
// 127.5 and may be stored as 127 or 128.
bool near(std::uint32_t actual, std::uint32_t expected) {
    for (int shift : {0, 8, 16, 24}) {
        // The casts to int come before the subtraction: unsigned, 126 - 127 would wrap to a huge
        // value instead of giving -1.
        if (std::abs(static_cast<int>((actual >> shift) & 255) - static_cast<int>((expected >> shift) & 255)) > 2)
            return false;
    }
    return true;
}

// Pixels darker than mid grey inside a rectangle: text drawn on white.
int darkPixels(const Image& picture, Rect rect) {
    int dark = 0;
    // The right and bottom edges are left out, so rectangles side by side share no pixel. Nothing
    // is clipped to the picture here: callers keep the rectangle inside it.
    for (int y = static_cast<int>(rect.minY()); y < static_cast<int>(rect.maxY()); ++y) {
        for (int x = static_cast<int>(rect.minX()); x < static_cast<int>(rect.maxX()); ++x) {
            // Reads the lowest byte, blue, which equals red and green in grey text. Pure red or
            // green has blue 0 and would count as dark too.
            dark += (picture.pixel(x, y) & 0xFF) < 128;
        }
    }
    return dark;
}

// Pictures at scale 1, so a point is a pixel, of a white 100 x 100 ground.
class Pictures : public ::testing::Test {
protected:
    // A member, so it lasts while the test body renders; the pixel coordinates in these tests hold
    // only at one pixel per point.
    ScreenScale scale{1};
    std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 100, 100));
    Pictures() { root->setBackgroundColor(Color::white()); }
};

TEST_F(Pictures, DrawLooksOfEachViewAtTheirPlaces) {
    struct Pixel {
        Point at;
        std::uint32_t argb;
    };
    struct Case {
        std::string name;
        std::function<void(View&)> build;
        std::vector<Pixel> expected;
    };
    const std::vector<Case> cases{
        {"backgrounds, hidden views",
         [](View& root) {
             box(root, {10, 10, 30, 30}, Color{1, 0, 0});
             box(root, {50, 50, 30, 30}, Color{0, 0, 1})->setHidden(true);
         },
         {{{20, 20}, kRed}, {{60, 60}, kWhite}, {{45, 20}, kWhite}}},
        {"alpha blends with what lies below",
         [](View& root) {
             box(root, {10, 10, 30, 30}, Color{0, 0, 1})->setAlpha(0.5);
         },
         {{{20, 20}, 0xFF7F7FFF}}},
        {"a faded view fades all it holds, outside its bounds too, and its shadow",
         [](View& root) {
             // Has no background and does not clip, so only its subviews show, wherever they lie.
             // Their places are counted from its origin at (10, 10).
             auto faded = box(root, {10, 10, 20, 20}, std::nullopt);
             faded->setAlpha(0.5);
             box(*faded, {0, 0, 10, 10}, Color{1, 0, 0});
             // Covers x 60.5 to 80.5 and y 70.25 to 90.25 of the ground: pixel (79, 89) is the
             // last one wholly covered, and (59, 69) lies just before the first.
             box(*faded, {50.5, 60.25, 20, 20}, Color{0, 0, 1});
             auto shadowed = box(*faded, {-5, 40, 10, 10}, Color{1, 0, 0});
             shadowed->layer().setShadowColor(Color::black());
             shadowed->layer().setShadowOpacity(1);
             // The view covers x 5 to 15 and y 50 to 60, so its shadow falls on y 70 to 80. At
             // half strength the red reads FF7F7F at (7, 55) and the black 7F7F7F at (7, 75).
             shadowed->layer().setShadowOffset({0, 20});
         },
         {{{15, 15}, 0xFFFF7F7F},
          {{70, 80}, 0xFF7F7FFF},
          {{79, 89}, 0xFF7F7FFF},
          {{59, 69}, kWhite},
          {{7, 55}, 0xFFFF7F7F},
          {{7, 75}, 0xFF7F7F7F},
          {{7, 90}, kWhite}}},
        {"a faded view that holds nothing to draw leaves what lies below",
         [](View& root) {
             box(root, {10, 10, 30, 30}, Color{0, 0, 1});
             box(root, {0, 0, 100, 100}, std::nullopt)->setAlpha(0.5);
         },
         {{{20, 20}, kBlue}, {{50, 50}, kWhite}}},
        {"a corner radius on the masked corners only",
         [](View& root) {
             auto view = box(root, {10, 10, 40, 40}, Color{1, 0, 0});
             // The arc's centre is (30, 30). Pixel (11, 11) is about 26 points from it, more than
             // the radius of 20, so the ground shows; the unmasked corners stay square.
             view->layer().setCornerRadius(20);
             view->layer().setMaskedCorners(kMinXMinYCorner);
         },
         {{{11, 11}, kWhite}, {{48, 11}, kRed}, {{48, 48}, kRed}, {{11, 48}, kRed}}},
        {"a border inside the edge",
         [](View& root) {
             auto view = box(root, {10, 10, 40, 40}, Color::white());
             view->layer().setBorderWidth(4);
             view->layer().setBorderColor(Color{0, 1, 0});
         },
         {{{11, 30}, kGreen}, {{20, 30}, kWhite}}},
        {"a shadow moved by its offset",
         [](View& root) {
             auto view = box(root, {10, 10, 30, 30}, Color{1, 0, 0});
             view->layer().setShadowColor(Color::black());
             view->layer().setShadowOpacity(1);
             // The shadow covers 20 to 50 both ways: (45, 45) shows it alone, while at (20, 20)
             // the view itself is drawn over it.
             view->layer().setShadowOffset({10, 10});
         },
         {{{45, 45}, kBlack}, {{20, 20}, kRed}, {{45, 5}, kWhite}}},
        {"clipping to the bounds",
         [](View& root) {
             auto clip = box(root, {10, 10, 20, 20}, std::nullopt);
             clip->setClipsToBounds(true);
             box(*clip, {0, 0, 60, 60}, Color{0, 0, 1});
         },
         {{{15, 15}, kBlue}, {{40, 40}, kWhite}}},
        {"a frame that is not finite draws nothing",
         [](View& root) {
             box(root, {std::nan(""), 10, 30, 30}, Color{1, 0, 0});
         },
         {{{20, 20}, kWhite}, {{0, 20}, kWhite}}},
        {"an image fitted in its view",
         [](View& root) {
             auto view = std::make_shared<ImageView>(halves());
             view->setFrame({0, 0, 40, 40});
             // The 20 x 10 image grows by 2, the most that fits, to 40 x 20 and sits at y 10 to
             // 30, leaving white above and below.
             view->setContentMode(ContentMode::scaleAspectFit);
             root.addSubview(view);
         },
         {{{5, 5}, kWhite}, {{5, 20}, kRed}, {{35, 20}, kBlue}, {{35, 35}, kWhite}}},
        {"an image stretched to fill",
         [](View& root) {
             auto view = std::make_shared<ImageView>(halves());
             view->setFrame({0, 0, 40, 40});
             root.addSubview(view);
         },
         {{{5, 5}, kRed}, {{35, 35}, kBlue}}},
        {"an image at its size in the centre",
         [](View& root) {
             auto view = std::make_shared<ImageView>(halves());
             view->setFrame({0, 0, 40, 40});
             // Unscaled, the image takes x 10 to 30 and y 15 to 25, and turns from red to blue at
             // x 20.
             view->setContentMode(ContentMode::center);
             root.addSubview(view);
         },
         {{{5, 20}, kWhite}, {{12, 18}, kRed}, {{28, 18}, kBlue}, {{20, 10}, kWhite}}},
    };
    for (const auto& c : cases) {
        auto ground = std::make_shared<View>(Rect(0, 0, 100, 100));
        ground->setBackgroundColor(Color::white());
        c.build(*ground);
        const ImageRef picture = ViewRenderer::render(*ground);
        // Stops the test when the scale is not 1, since every point below is used as a pixel
        // index.
        ASSERT_EQ(picture->pixelWidth(), 100);
        for (const Pixel& pixel : c.expected) {
            const std::uint32_t drawn = picture->pixel(static_cast<int>(pixel.at.x), static_cast<int>(pixel.at.y));
            EXPECT_TRUE(near(drawn, pixel.argb))
                << c.name << " at " << pixel.at.x << "," << pixel.at.y << ": " << std::hex << drawn;
        }
    }
}

TEST_F(Pictures, LabelsKeepTheirTextInsideTheirFrameAlignedAndTruncated) {
    struct Case {
        std::string name;
        std::string text;
        TextAlignment alignment;
        Rect inked;  // where the text's pixels must be
        Rect blank;  // where none may be
    };
    // The label spans x 10 to 90. A short text leaves the side away from its alignment blank; the
    // long one must end before x 90, where its blank strip starts.
    const std::vector<Case> cases{
        {"left", "Gate", TextAlignment::left, {10, 40, 40, 20}, {50, 30, 50, 40}},
        {"right", "Gate", TextAlignment::right, {50, 40, 40, 20}, {0, 30, 50, 40}},
        {"centred", "Gate", TextAlignment::center, {30, 40, 40, 20}, {0, 30, 25, 40}},
        {"truncated at the tail", "Boarding at gate B12 now", TextAlignment::left, {10, 40, 80, 20}, {90, 30, 10, 40}},
    };
    for (const auto& c : cases) {
        auto ground = std::make_shared<View>(Rect(0, 0, 100, 100));
        ground->setBackgroundColor(Color::white());
        auto label = std::make_shared<Label>(Rect(10, 40, 80, 20));
        label->setText(c.text);
        label->setTextAlignment(c.alignment);
        ground->addSubview(label);
        const ImageRef picture = ViewRenderer::render(*ground);
        EXPECT_GT(darkPixels(*picture, c.inked), 0) << c.name;
        EXPECT_EQ(darkPixels(*picture, c.blank), 0) << c.name;
        EXPECT_EQ(darkPixels(*picture, {0, 0, 100, 40}), 0) << c.name << ": above the frame";
        EXPECT_EQ(darkPixels(*picture, {0, 60, 100, 40}), 0) << c.name << ": below the frame";
    }
}

// Pixels whose red channel clearly outweighs the others: red text.
int redPixels(const Image& picture, Rect rect) {
    int red = 0;
    for (int y = static_cast<int>(rect.minY()); y < static_cast<int>(rect.maxY()); ++y) {
        for (int x = static_cast<int>(rect.minX()); x < static_cast<int>(rect.maxX()); ++x) {
            const std::uint32_t pixel = picture.pixel(x, y);
            // Soft glyph edges mix with white and can miss these limits, so the count is a lower
            // bound, and the tests ask only whether it is zero.
            red += ((pixel >> 16) & 255) > 200 && ((pixel >> 8) & 255) < 100;
        }
    }
    return red;
}

TEST_F(Pictures, AttributedRunsAndFieldsDrawInTheirOwnColours) {
    auto label = std::make_shared<Label>(Rect(0, 10, 100, 20));
    AttributedString text("Gate ", plainTextAttributes(Font::system(17), Color::black()));
    text.append("B12", plainTextAttributes(Font::system(17), Color{1, 0, 0}));
    label->setAttributedText(text);
    auto field = std::make_shared<TextField>(Rect(0, 50, 100, 30));
    field->setPlaceholder("Search");
    root->addSubview(label);
    root->addSubview(field);
    ImageRef picture = ViewRenderer::render(*root);
    // Rounded up to a whole pixel, this is where the black run ends. The check for red below
    // leaves out the 2 pixels before the seam, where the edges of the two runs may meet.
    const double gateWidth = std::ceil(*TextPainter::width("Gate ", Font::system(17)));
    EXPECT_GT(darkPixels(*picture, {0, 10, gateWidth, 20}), 0);
    EXPECT_EQ(redPixels(*picture, {0, 10, gateWidth - 2, 20}), 0);
    EXPECT_GT(redPixels(*picture, {gateWidth, 10, 100 - gateWidth, 20}), 0) << "the red run follows the black one";
    EXPECT_EQ(darkPixels(*picture, {0, 50, 100, 30}), 0) << "a placeholder is light grey";
    int drawn = 0;
    // The row at y 65 is the middle of the field, which spans y 50 to 80. Any pixel that is not
    // pure white counts, since the grey is too light for darkPixels.
    for (int x = 8; x < 60; ++x) drawn += picture->pixel(x, 65) != kWhite;
    EXPECT_GT(drawn, 0) << "but drawn";
    field->setText("Gate");
    picture = ViewRenderer::render(*root);
    EXPECT_GT(darkPixels(*picture, {8, 50, 92, 30}), 0) << "typed text is dark, 8 points in";
    EXPECT_EQ(darkPixels(*picture, {0, 50, 8, 30}), 0);
}

TEST_F(Pictures, AStruckThroughRunIsCrossedAlongItsWidth) {
    // Blanks draw nothing of their own, so every dark pixel belongs to the line.
    auto label = std::make_shared<Label>(Rect(0, 10, 100, 24));
    root->addSubview(label);
    TextAttributes struck = plainTextAttributes(Font::system(20), Color::black());
    label->setAttributedText(AttributedString("      ", struck));
    EXPECT_EQ(darkPixels(*ViewRenderer::render(*root), {0, 0, 100, 100}), 0);
    struck.strikethrough = UnderlineStyle::thick;
    label->setAttributedText(AttributedString("      ", struck));
    const ImageRef picture = ViewRenderer::render(*root);
    // Rounded down, so that each column counted is covered in full; a single row of line then
    // gives at least this many dark pixels.
    const double width = std::floor(*TextPainter::width("      ", Font::system(20)));
    EXPECT_GE(darkPixels(*picture, {0, 10, width, 24}), width) << "a line at least one pixel thick";
    EXPECT_EQ(darkPixels(*picture, {0, 10, 100, 5}), 0) << "through the middle, not at the top";
    EXPECT_EQ(darkPixels(*picture, {width + 1, 10, 100 - width - 1, 24}), 0) << "only as wide as the run";
}

TEST_F(Pictures, AProgressBarFillsItsTrackFromTheLeft) {
    auto bar = std::make_shared<ProgressView>(Rect(0, 50, 100, 4));
    bar->setTrackTintColor(Color{0, 0, 1});
    bar->setProgressTintColor(Color{1, 0, 0});
    // 0.3 of 100 points puts the edge at x 30: x 10 is filled and x 50 is bare track. The bar ends
    // at y 54, so y 56 is ground.
    bar->setProgress(0.3F);
    root->addSubview(bar);
    const ImageRef picture = ViewRenderer::render(*root);
    EXPECT_TRUE(near(picture->pixel(10, 52), kRed));
    EXPECT_TRUE(near(picture->pixel(50, 52), kBlue));
    EXPECT_TRUE(near(picture->pixel(50, 56), kWhite));
    EXPECT_DOUBLE_EQ(bar->intrinsicContentSize().height, 4);
}

TEST_F(Pictures, AnImageViewWithNoSizeDrawsNothingAndWhatFollowsStillShows) {
    // One side is zero each time, so stretching would scale by zero. A cairo context given such a
    // matrix goes into an error state and ignores later drawing, which the box added after the
    // image would reveal.
    for (const Rect empty : {Rect(10, 10, 0, 20), Rect(10, 10, 20, 0)}) {
        auto image = std::make_shared<ImageView>(halves());
        image->setContentMode(ContentMode::scaleToFill);
        image->setFrame(empty);
        root->addSubview(image);
        const auto after = box(*root, {50, 50, 20, 20}, Color{0, 1, 0});
        const ImageRef picture = ViewRenderer::render(*root);
        EXPECT_TRUE(near(picture->pixel(60, 60), kGreen)) << "the view drawn after the empty image";
        // Both rounds share root; a green box left behind would let the second round pass by
        // itself.
        image->removeFromSuperview();
        after->removeFromSuperview();
    }
}

TEST_F(Pictures, ATemplateImageTakesItsViewsTintWhereItHasInk) {
    // 20 x 10 pixels: the left half red, the right half clear.
    std::vector<std::uint32_t> pixels(200);
    for (int i = 0; i < 200; ++i) pixels[i] = i % 20 < 10 ? kRed : 0;
    const auto shape = std::make_shared<Image>(20, 10, std::move(pixels));
    struct Case {
        ImageRef image;
        std::optional<Color> tint;  // of the view's parent, which the view inherits
        std::uint32_t inked;
    };
    // The plain image keeps its red under a green tint; as a template only the shape of its ink
    // counts, and the tint replaces the red.
    const Case cases[] = {
        {shape, Color{0, 1, 0}, kRed},
        {shape->withRenderingMode(Image::RenderingMode::alwaysTemplate), Color{0, 1, 0}, kGreen},
        {shape->withRenderingMode(Image::RenderingMode::alwaysTemplate), Color{0, 0, 1}, kBlue},
    };
    for (const auto& c : cases) {
        auto holder = box(*root, {0, 0, 100, 100}, std::nullopt);
        holder->setTintColor(c.tint);
        auto view = std::make_shared<ImageView>(c.image);
        // The frame has the image's own size, so x 15 falls in its inked left half and x 25 in the
        // clear right half.
        view->setFrame({10, 40, 20, 10});
        holder->addSubview(view);
        const ImageRef picture = ViewRenderer::render(*root);
        EXPECT_TRUE(near(picture->pixel(15, 45), c.inked)) << std::hex << picture->pixel(15, 45);
        EXPECT_TRUE(near(picture->pixel(25, 45), kWhite)) << "no ink where the image is clear";
        holder->removeFromSuperview();
    }
}

TEST_F(Pictures, AnImageThatCannotBeDrawnShowsAPlaceholderAndSaysSoOnce) {
    static int run = 0;  // a new name each run: the message is once per image name and process
    const std::string name = "broken-" + std::to_string(++run);
    auto view = std::make_shared<ImageView>(std::make_shared<Image>(0, 0, std::vector<std::uint32_t>{}, 1, name));
    view->setFrame({10, 10, 40, 40});
    root->addSubview(view);
    ::testing::internal::CaptureStderr();
    const ImageRef first = ViewRenderer::render(*root);
    ViewRenderer::render(*root);
    // Compares all that the two renders wrote to the error stream, so a second message, or any
    // other output, fails the test.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "platform.ui: the image \"" + name + "\" cannot be drawn; drawing a placeholder\n");
    EXPECT_NE(first->pixel(30, 30), kWhite) << "the placeholder's cross";
}

}  // namespace
}  // namespace platform::ui
