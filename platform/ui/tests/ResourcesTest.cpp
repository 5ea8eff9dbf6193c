/*
 * Checks how images and fonts are found, decoded and scaled, using files that the tests write
 * themselves. Each test gets a scratch folder with a bundle over it; helpers put single-colour
 * PNGs or a tiny font there, and the kit then loads them by name, path or bytes. The main screen's
 * traits and the font registry are shared by the process, so the tests change them to steer the
 * lookup, and the font test empties the registry before and after its work.
 */
#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform::ui {
namespace {

// Writes a PNG of one opaque colour (0xRRGGBB) with cairo.
void writePng(const std::filesystem::path& path, int width, int height, std::uint32_t rgb) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(surface);
    // Each byte of the colour is shifted down and brought to 0 to 1: 0x00FF00 becomes (0, 1, 0).
    cairo_set_source_rgb(context, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// A one-glyph bitmap font in the BDF text format, which FreeType reads.
void writeBdfFont(const std::filesystem::path& path, const std::string& family, const std::string& weight) {
    std::ofstream font(path);
    font << "STARTFONT 2.1\nFONT -Palvexa-" << family << "-" << weight << "-R-Normal--10-100-75-75-P-60-ISO10646-1\n"
         << "SIZE 10 75 75\nFONTBOUNDINGBOX 6 10 0 -2\nSTARTPROPERTIES 4\nFAMILY_NAME \"" << family
         << "\"\nWEIGHT_NAME \"" << weight << "\"\nFONT_ASCENT 8\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 1\n"
         << "STARTCHAR A\nENCODING 65\nSWIDTH 600 0\nDWIDTH 6 0\nBBX 6 10 0 -2\nBITMAP\n";
    // One hex line is needed for each row of the glyph box, which is 10 high: 8 above the baseline
    // and 2 below, as in the ascent and descent.
    for (int row = 0; row < 10; ++row) font << "78\n";
    font << "ENDCHAR\nENDFONT\n";
}

class ResourcesTest : public UiTest {
protected:
    // Must stay above `bundle`, since members are built in order of declaration and the bundle
    // needs the folder's path.
    testing::ScratchFolder scratch;
    Bundle bundle{scratch.path()};
};

TEST_F(ResourcesTest, NamedImagesComeFromTheBundleAtTheBestScaleAndDecodeWithCairo) {
    // Each scale has its own colour, so one pixel tells which file was loaded. The pixel sizes
    // grow with the scale, so every variant measures 20 points.
    writePng(scratch.path() / "oval.png", 20, 20, 0x00FF00);
    writePng(scratch.path() / "oval@2x.png", 40, 40, 0x0000FF);
    writePng(scratch.path() / "oval@3x.png", 60, 60, 0xFF0000);
    std::ofstream(scratch.path() / "broken.png") << "not a png";

    const ImageRef oval = Image::named("oval", bundle);
    ASSERT_TRUE(oval);
    EXPECT_EQ(oval->name(), "oval");
    EXPECT_EQ(oval->scale(), 3);
    // 60 pixels at scale 3 are 20 points.
    EXPECT_EQ(oval->size(), (Size{20, 20}));
    // Pixels read as alpha, red, green, blue from the top byte, so this is the opaque red of the
    // @3x file.
    EXPECT_EQ(oval->pixel(30, 30), 0xFFFF0000u);

    TraitCollection twoX;
    twoX.displayScale = 2;
    Screen::main().setTraitCollection(twoX);
    EXPECT_EQ(Image::named("oval", bundle)->pixel(0, 0), 0xFF0000FFu);

    // Bytes that are not an image, a missing file and a name that leads out of the folder each
    // give an empty reference, not an exception.
    EXPECT_FALSE(Image::named("broken", bundle));
    EXPECT_FALSE(Image::named("missing", bundle));
    EXPECT_FALSE(Image::named("../oval", bundle));
    const auto bytes = files::readContents(scratch.path() / "oval.png");
    const ImageRef decoded = Image::fromData(*bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 20);
    EXPECT_EQ(decoded->withRenderingMode(Image::RenderingMode::alwaysTemplate)->renderingMode(),
              Image::RenderingMode::alwaysTemplate);
    EXPECT_EQ(decoded->renderingMode(), Image::RenderingMode::automatic) << "images do not change";
}

TEST_F(ResourcesTest, FontFilesRegisterOnceUnderTheirFaceName) {
    FontRegistry::shared().clear();
    // The content is BDF in spite of the .ttf ending; FreeType recognises a font by its content.
    writeBdfFont(scratch.path() / "SampleSans-Bold.ttf", "SampleSans", "Bold");
    std::ofstream(scratch.path() / "Fake.ttf") << "no font";

    EXPECT_FALSE(Font::named("SampleSans-Bold", 16));
    std::string message;
    EXPECT_TRUE(FontRegistry::shared().registerFontFile(scratch.path() / "SampleSans-Bold.ttf", &message)) << message;
    // The second registration is refused by face name and the reason is written to `message`; the
    // first face stays usable, as the lookups below show.
    EXPECT_FALSE(FontRegistry::shared().registerFontFile(scratch.path() / "SampleSans-Bold.ttf", &message));
    EXPECT_EQ(message, "a face named SampleSans-Bold is registered already");
    EXPECT_FALSE(FontRegistry::shared().registerFontFile(scratch.path() / "Fake.ttf", &message));
    ASSERT_TRUE(Font::named("SampleSans-Bold", 16));
    EXPECT_EQ(Font::named("SampleSans-Bold", 16)->pointSize(), 16);
    FontRegistry::shared().clear();
}

TEST_F(ResourcesTest, FontsScaleWithTheTextSizeAndAdjustingLabelsFollowChanges) {
    const Font base = Font::system(18);
    EXPECT_EQ(FontMetrics(TextStyle::title3).scaledFont(base).pointSize(), 18);
    TraitCollection large;
    large.preferredContentSizeCategory = ContentSizeCategory::accessibilityExtraExtraExtraLarge;
    EXPECT_DOUBLE_EQ(FontMetrics::defaultMetrics().scaledValue(17, large), 53);
    // The title3 style grows from 20 to 52 points at this size, and the font of 18 is scaled by
    // the same ratio to 46.8.
    EXPECT_DOUBLE_EQ(FontMetrics(TextStyle::title3).scaledFont(base, large).pointSize(), 18 * 52.0 / 20);

    auto root = std::make_shared<ViewController>();
    show(root);
    auto adjusting = std::make_shared<Label>();
    // Both labels get the same scaled font, so the adjusting flag is the only difference between
    // them.
    adjusting->setFont(FontMetrics(TextStyle::title1).scaledFont(Font::system(28)));
    adjusting->setAdjustsFontForContentSizeCategory(true);
    auto fixed = std::make_shared<Label>();
    fixed->setFont(FontMetrics(TextStyle::title1).scaledFont(Font::system(28)));
    root->view()->addSubview(adjusting);
    root->view()->addSubview(fixed);
    int notified = 0;
    // The observer refers to a local variable, so it has to be removed before the test returns.
    auto token = NotificationCenter::defaultCenter().addObserver(kContentSizeCategoryDidChangeNotification, nullptr,
                                                                 [&](const Notification&) { ++notified; });
    TraitCollection small;
    small.preferredContentSizeCategory = ContentSizeCategory::extraSmall;
    Screen::main().setTraitCollection(small);
    // The title1 size of 28 falls to 25 at the smallest text size. The label has already changed
    // when setTraitCollection returns, with no layout pass between.
    EXPECT_EQ(adjusting->font().pointSize(), 25);
    EXPECT_EQ(fixed->font().pointSize(), 28);
    EXPECT_EQ(notified, 1);
    NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace
}  // namespace platform::ui
