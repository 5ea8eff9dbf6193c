/*
 * Renders labels into small pictures and judges the text by its dark pixels: where ink must be,
 * where none may be, and how far it reaches. The helpers at the top measure ink in a band of the
 * picture; the fixture supplies a white root view and a way to add a label to it. Tests that loop
 * over cases put a new root in place before adding the label, so no ink carries over from the last
 * case. Several also write a PNG of the tree for a person to look at. One test draws nothing and
 * checks the measuring functions alone.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/GlyphLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform::ui {
namespace {

// Tests the low byte of the pixel against half, so faint edge pixels of a glyph count as ground.
bool dark(const Image& picture, int x, int y) { return (picture.pixel(x, y) & 0xFF) < 128; }

int darkPixels(const Image& picture, Rect rect) {
    int count = 0;
    // Edges are cut to whole pixels and the far edge is left out: a band from 30 with a height of
    // 9.6 covers rows 30 to 38.
    for (int y = static_cast<int>(rect.minY()); y < static_cast<int>(rect.maxY()); ++y) {
        for (int x = static_cast<int>(rect.minX()); x < static_cast<int>(rect.maxX()); ++x)
            count += dark(picture, x, y);
    }
    return count;
}

// The right end of the ink in a band of rows; -1 when there is none.
int inkRight(const Image& picture, Rect band) {
    // Columns are scanned from the right, so the first dark pixel met is the answer.
    for (int x = static_cast<int>(band.maxX()) - 1; x >= static_cast<int>(band.minX()); --x) {
        for (int y = static_cast<int>(band.minY()); y < static_cast<int>(band.maxY()); ++y) {
            if (dark(picture, x, y)) return x;
        }
    }
    return -1;
}

// Whether a full block (U+2588) is drawn in the band: six neighbouring columns each dark over `height`
// rows on end, where letters' stems are a pixel or two wide.
bool blockDrawn(const Image& picture, Rect band, int height) {
    int solidColumns = 0;
    for (int x = static_cast<int>(band.minX()); x < static_cast<int>(band.maxX()); ++x) {
        int run = 0, tallest = 0;
        for (int y = static_cast<int>(band.minY()); y < static_cast<int>(band.maxY()); ++y) {
            run = dark(picture, x, y) ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
        // A column that falls short sets the count back to zero, so six solid columns must be
        // neighbours; stems spread over a word never add up.
        solidColumns = tallest >= height ? solidColumns + 1 : 0;
        if (solidColumns >= 6) return true;
    }
    return false;
}

std::string repeated(const std::string& piece, std::size_t bytes) {
    // Whole pieces are added until the size is reached, so the text may run over by part of a
    // piece but never ends inside a multi-byte character.
    std::string text;
    while (text.size() < bytes) text += piece;
    return text;
}

// Pictures at scale 1 of a white 200 x 120 ground.
class TextDrawing : public ::testing::Test {
protected:
    // At scale 1 a point is a pixel, which lets the tests use view frames directly as bands of the
    // picture.
    ScreenScale scale{1};
    std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 200, 120));
    TextDrawing() { root->setBackgroundColor(Color::white()); }

    std::shared_ptr<Label> label(Rect frame, const std::string& text) {
        auto made = std::make_shared<Label>(frame);
        made->setText(text);
        // The label goes into the root of the moment, so a test that replaces root must do so
        // before calling this.
        root->addSubview(made);
        return made;
    }
};

TEST_F(TextDrawing, AHundredKilobyteTextIsLaidOutOnceAndCutToItsBox) {
    struct Case {
        std::string name;
        int lines;
        LineBreakMode mode;
        Rect inked;  // where ink must be: the kept text and the ellipsis
    };
    // The bands follow the cut: text kept at the tail's cut starts at the left, at the head's cut
    // it ends at the right. The cases with more than one line look from row 52 down, where a
    // second line must have left ink.
    const std::vector<Case> cases{
        {"tail", 1, LineBreakMode::byTruncatingTail, {10, 40, 20, 20}},
        {"head", 1, LineBreakMode::byTruncatingHead, {160, 40, 20, 20}},
        {"middle", 1, LineBreakMode::byTruncatingMiddle, {10, 40, 170, 20}},
        {"two lines", 2, LineBreakMode::byTruncatingTail, {10, 52, 170, 20}},
        {"as many lines as fit", 0, LineBreakMode::byWordWrapping, {10, 52, 170, 20}},
    };
    // Words of mixed widths with a CJK middle dot among them, about 100 KB in all.
    const std::string words = repeated("Punto 31 \u30FB \u00C1rea \u00F1 wide-Words ", 100 * 1024);
    // A text without a space has no word boundary to break at, so the cut must fall between
    // characters.
    const std::string oneWord = repeated("W", 100 * 1024);
    for (const std::string& text : {words, oneWord}) {
        for (const auto& c : cases) {
            root = std::make_shared<View>(Rect(0, 0, 200, 120));
            root->setBackgroundColor(Color::white());
            auto shown = label({10, 30, 170, 45}, text);
            shown->setNumberOfLines(c.lines);
            shown->setLineBreakMode(c.mode);
            // The counter runs on across renders, so the difference is taken around this one. The
            // PNG is written after the checks, because it is made from the view tree and not from
            // the picture.
            const std::size_t layoutsBefore = GlyphLayout::layoutCount();
            const ImageRef picture = ViewRenderer::render(*root);
            // One layout to draw; the rest is a search over running widths.
            EXPECT_LE(GlyphLayout::layoutCount() - layoutsBefore, 1U) << c.name;
            EXPECT_GT(darkPixels(*picture, c.inked), 0) << c.name;
            // The frame covers columns 10 to 179; allowing 180 leaves one column for a soft glyph
            // edge.
            EXPECT_LE(inkRight(*picture, {0, 0, 200, 120}), 180) << c.name << ": nothing past the frame";
            EXPECT_EQ(darkPixels(*picture, {0, 75, 200, 45}), 0) << c.name << ": nothing below the frame";
            EXPECT_GE(inkRight(*picture, {0, 30, 200, 45}), 160) << c.name << ": the line is filled to its end";
            ViewRenderer::writePNG(*root, platform::testing::picturesFolder("text") /
                                              ("long-" + c.name + (text == words ? "-words" : "-one-word") + ".png"));
        }
    }
}

TEST_F(TextDrawing, TheCutKeepsAsMuchTextAsFitsBesideTheEllipsis) {
    // "█" blocks are 0.6 em wide at most; the longest kept run leaves less than one block and an ellipsis
    // of room.
    const std::string blocks = repeated("\u2588", 3 * 300);
    // The label below is given no font of its own, so these widths hold for it only while its
    // default is this font.
    const Font font = Font::system(17);
    const double block = *TextPainter::width("\u2588", font);
    const double ellipsis = *TextPainter::width("\u2026", font);
    for (const double width : {50.0, 97.0, 170.0}) {
        root = std::make_shared<View>(Rect(0, 0, 200, 120));
        root->setBackgroundColor(Color::white());
        label({0, 40, width, 20}, blocks);
        const ImageRef picture = ViewRenderer::render(*root);
        int blockEnd = -1;  // the right end of the solid blocks, along the label's middle row
        for (int x = 0; x < static_cast<int>(width); ++x) {
            // The row has to cross the blocks and pass above the ellipsis's dots; otherwise
            // blockEnd would take in the ellipsis and the last check would fail.
            if (dark(*picture, x, 48)) blockEnd = x;
        }
        // With, say, a block of 10 and an ellipsis of 14 in a width of 50, three blocks end at 30:
        // 30 + 14 fits, while 30 + 14 + 10 = 54 does not, so three is the right number to keep.
        EXPECT_GT(blockEnd + 1 + ellipsis + block, width) << width << ": a block more would have fitted";
        EXPECT_LE(blockEnd + 1 + ellipsis, width + 1) << width << ": the ellipsis is inside";
        EXPECT_GT(inkRight(*picture, {0, 40, 200, 20}), blockEnd) << width << ": the ellipsis follows the blocks";
    }
}

TEST_F(TextDrawing, CharactersTheFontLacksComeFromAFallbackFaceAndOnlyUnknownOnesCount) {
    struct Case {
        std::string name;
        std::string text;
        std::size_t missing;
    };
    const std::vector<Case> cases{
        {"halfwidth katakana middle dot", "46 sec \uFF65 36 m", 0},
        {"katakana middle dot", "Controls \u30FB Security", 0},
        {"latin, accents and symbols", "\u00C1rea \u00F1 \u2026 \u2192 \u00B7", 0},
        {"controls and formatting draw nothing", "Gate\u0007\u200B\u200F\uFEFF\tB12\r", 0},
        {"a code point no font has", "Gate \u0378 B12", 1},
    };
    for (const auto& c : cases) {
        root = std::make_shared<View>(Rect(0, 0, 200, 120));
        root->setBackgroundColor(Color::white());
        label({0, 40, 200, 24}, c.text);
        // The count is a running total, so each case compares it with its value just before
        // drawing. Standard error is captured around the render and dropped; gtest allows one
        // capture at a time, so each must be closed before the next.
        const std::size_t before = TextPainter::missingGlyphCount();
        ::testing::internal::CaptureStderr();
        const ImageRef picture = ViewRenderer::render(*root);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(TextPainter::missingGlyphCount() - before, c.missing) << c.name;
        // Every text has plain letters too, so ink is expected even where a character is missing.
        EXPECT_GT(darkPixels(*picture, {0, 40, 200, 24}), 0) << c.name;
    }
}

// A label with a character no font has, drawn while a check lives.
void drawUnknownCharacterUnderCheck() {
    // Declared first and so destroyed last, when the function returns: by then the label has been
    // drawn and the capture of standard error is closed.
    const MissingGlyphCheck check;
    auto root = std::make_shared<View>(Rect(0, 0, 100, 40));
    auto shown = std::make_shared<Label>(Rect(0, 0, 100, 40));
    shown->setText("Gate \u0378");
    root->addSubview(shown);
    ::testing::internal::CaptureStderr();
    ViewRenderer::render(*root);
    ::testing::internal::GetCapturedStderr();
}

TEST_F(TextDrawing, TheGlyphCheckOfScreenTestsFailsOnACharacterNoFontHas) {
    // The macro passes when the call yields exactly one non-fatal failure and its message contains
    // this text.
    EXPECT_NONFATAL_FAILURE(drawUnknownCharacterUnderCheck(), "characters no font has were drawn");
}

TEST_F(TextDrawing, TheMiddleDotsAreDrawnBetweenTheWords) {
    // Each dot is ink between "46 sec" and "36 m" where the spaces alone leave a gap.
    const Font font = Font::system(20);
    // The loop variable is a std::string so that the text can be joined with + and the comparison
    // for the file name goes by content.
    for (const std::string dot : {"\uFF65", "\u30FB"}) {
        root = std::make_shared<View>(Rect(0, 0, 200, 120));
        root->setBackgroundColor(Color::white());
        auto shown = label({0, 40, 200, 30}, "sec " + dot + " m");
        shown->setFont(font);
        shown->setTextAlignment(TextAlignment::left);
        // With left alignment the dot starts where "sec " ends, so its band follows from measured
        // widths. The band is a pixel narrower on either side to keep the neighbours' edges out.
        const double before = *TextPainter::width("sec ", font);
        const double dotWidth = *TextPainter::width(dot, font);
        ASSERT_GT(dotWidth, 0);
        const ImageRef picture = ViewRenderer::render(*root);
        EXPECT_GT(darkPixels(*picture, {before + 1, 40, dotWidth - 2, 30}), 0) << "the dot's ink";
        // A missing-glyph box would stand as high as the capitals; the dot keeps to the middle of the line.
        EXPECT_EQ(darkPixels(*picture, {before + 1, 40, dotWidth - 2, 9}), 0) << "no box";
        ViewRenderer::writePNG(*root, platform::testing::picturesFolder("text") /
                                          (dot == "\uFF65" ? "dot-halfwidth.png" : "dot-katakana.png"));
    }
}

TEST_F(TextDrawing, ALabelThatMayShrinkScalesDownBeforeItCuts) {
    struct Case {
        std::string name;
        double minimumScale;
        bool blockDrawn;  // the last character is drawn whole
    };
    const std::vector<Case> cases{
        {"room to shrink", 0.5, true},
        {"not shrinking", 0, false},
        {"too little room even at the smallest", 0.95, false},
    };
    for (const auto& c : cases) {
        root = std::make_shared<View>(Rect(0, 0, 200, 120));
        root->setBackgroundColor(Color::white());
        // About 1.3 times the room at full size.
        auto shown = label({0, 40, 120, 30}, "Departures level \u2588");
        shown->setFont(Font::system(17));
        // Makes sure the cases differ: text over 1.2 times the room needs a scale below 1 / 1.2 =
        // 0.83, which a minimum of 0.5 allows and one of 0.95 does not.
        ASSERT_GT(*TextPainter::width(shown->text(), shown->font()), 120 * 1.2);
        shown->setAdjustsFontSizeToFitWidth(c.minimumScale > 0);
        shown->setMinimumScaleFactor(c.minimumScale);
        const ImageRef picture = ViewRenderer::render(*root);
        // The block ends the text, so finding it in the right part of the frame means nothing was
        // cut. It is asked to be 9 rows high, not the 12 of the wrapping test, because shrinking
        // makes it lower too.
        EXPECT_EQ(blockDrawn(*picture, {70, 40, 50, 30}, 9), c.blockDrawn) << c.name;
        EXPECT_LT(inkRight(*picture, {0, 0, 200, 120}), 120) << c.name;
        ViewRenderer::writePNG(*root, platform::testing::picturesFolder("text") / ("shrink-" + c.name + ".png"));
    }
}

TEST_F(TextDrawing, ALabelOfSeveralLinesWrapsAtTheWidthLayoutGivesItAndGrowsInHeight) {
    struct Case {
        std::string name;
        int lines;
        int expectedLines;
        bool lastWordDrawn;
    };
    const std::string text = "Go up the lift. Floor Departures, then turn left \u2588";
    // 140 is the room the constraints below leave, 200 - 10 - 50, and 20.4 is the line height at
    // 17 points. Rounding turns the measured height into a whole number of lines.
    const int needed = static_cast<int>(
        std::round(TextPainter::measure(AttributedString(text), Font::system(17), 140, 0).height / 20.4));
    // With fewer than three lines the limit of two would cut nothing, and that case would prove
    // nothing.
    ASSERT_GE(needed, 3);
    const std::vector<Case> cases{
        {"any number of lines", 0, needed, true},
        {"two lines at most", 2, 2, false},
        {"one line", 1, 1, false},
    };
    for (const auto& c : cases) {
        root = std::make_shared<View>(Rect(0, 0, 200, 120));
        root->setBackgroundColor(Color::white());
        auto shown = std::make_shared<Label>();
        shown->setText(text);
        shown->setFont(Font::system(17));
        shown->setNumberOfLines(c.lines);
        shown->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(shown);
        // Left, top and a right limit of 150 are given but no height, so the height has to come
        // from the label's own wrapped text.
        LayoutConstraint::activate({shown->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 10),
                                    shown->trailingAnchor().constraintLessThanOrEqualTo(root->trailingAnchor(), -50),
                                    shown->topAnchor().constraintEqualTo(root->topAnchor(), 5)});
        const ImageRef picture = ViewRenderer::render(*root);
        const Rect frame = shown->frame();
        EXPECT_LE(frame.maxX(), 150) << c.name;
        EXPECT_DOUBLE_EQ(frame.size.height, shown->font().lineHeight() * c.expectedLines) << c.name;
        for (int line = 0; line < c.expectedLines; ++line) {
            // Looks at the lines one by one, so a frame of the right height with an empty line in
            // it still fails.
            const double top = frame.minY() + line * shown->font().lineHeight();
            EXPECT_GT(darkPixels(*picture, {0, top, 200, shown->font().lineHeight()}), 0) << c.name << " line " << line;
        }
        // The block is the last word of the text; it shows up only if the wrapping kept
        // everything.
        EXPECT_EQ(blockDrawn(*picture, frame, 12), c.lastWordDrawn) << c.name;
        ViewRenderer::writePNG(*root, platform::testing::picturesFolder("text") / ("wrap-" + c.name + ".png"));
    }
}

TEST_F(TextDrawing, AWrappedSizeIsMeasuredAtThePreferredWidth) {
    const Font font = Font::system(17);
    const AttributedString text("Turn-by-turn navigation is not available here");
    const double single = *TextPainter::width(text.string(), font);
    // Zero means no limit for both the width and the number of lines, so the text stays on one
    // line at its full width.
    EXPECT_EQ(TextPainter::measure(text, font, 0, 0), (Size{single, font.lineHeight()}));
    const Size wrapped = TextPainter::measure(text, font, 120, 0);
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GE(wrapped.height, 3 * font.lineHeight());
    // The limit of two caps a text that needs at least three lines at this width.
    EXPECT_EQ(TextPainter::measure(text, font, 120, 2).height, 2 * font.lineHeight());
    // Paragraphs: as wide as the widest, a line each where more than one line is allowed.
    const AttributedString paragraphs("Gate\nBoarding now");
    const double widest = *TextPainter::width("Boarding now", font);
    // A limit of one line lowers the height but not the width, which still comes from the wider
    // second paragraph.
    EXPECT_EQ(TextPainter::measure(paragraphs, font, 0, 1), (Size{widest, font.lineHeight()}));
    EXPECT_EQ(TextPainter::measure(paragraphs, font, 0, 0), (Size{widest, 2 * font.lineHeight()}));
    Label shown;
    shown.setFont(font);
    shown.setText(text.string());
    shown.setNumberOfLines(0);
    // The label is in no view tree, so this width is what its size wraps at. With a single line
    // allowed, the same width no longer adds height.
    shown.setPreferredMaxLayoutWidth(120);
    EXPECT_EQ(shown.intrinsicContentSize().height, wrapped.height);
    shown.setNumberOfLines(1);
    EXPECT_EQ(shown.intrinsicContentSize().height, font.lineHeight());
}

// The ink's bounding box in a band; empty when there is none.
Rect inkBox(const Image& picture, Rect band) {
    // The starting values lie outside any picture, so the first dark pixel replaces all four;
    // right staying at -1 marks a band without ink.
    int left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
    for (int y = static_cast<int>(band.minY()); y < static_cast<int>(band.maxY()); ++y) {
        for (int x = static_cast<int>(band.minX()); x < static_cast<int>(band.maxX()); ++x) {
            if (!dark(picture, x, y)) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    // Left and right are both inked columns, hence the + 1: ink from column 12 to 40 is 29 wide.
    return {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left + 1),
            static_cast<double>(bottom - top + 1)};
}

// The longest stretch of dark pixels on end in any row of a band.
int longestStroke(const Image& picture, Rect band) {
    int longest = 0;
    for (int y = static_cast<int>(band.minY()); y < static_cast<int>(band.maxY()); ++y) {
        // The run starts again with each row, so ink at the end of one row never joins ink at the
        // start of the next.
        int run = 0;
        for (int x = static_cast<int>(band.minX()); x < static_cast<int>(band.maxX()); ++x) {
            run = dark(picture, x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// Right-to-left names: the first letter read is the only tall one, so it must stand at the right end;
// Arabic letters join into one stroke along the baseline, where letters drawn apart leave gaps.
TEST_F(TextDrawing, RightToLeftNamesReadFromTheRightAndArabicLettersJoin) {
    struct Case {
        std::string name;
        std::string text;
        bool joined;
    };
    const std::vector<Case> cases{
        {"arabic", "\u0644\u0628\u0628\u0628\u0628", true},  // lam and four beh
        {"hebrew", "\u05DC\u05D1\u05D1\u05D1", false},       // lamed and three bet
        {"arabic-after-latin", "Gate \u0644\u0628\u0628\u0628\u0628", true},
    };
    for (const auto& c : cases) {
        root = std::make_shared<View>(Rect(0, 0, 200, 120));
        root->setBackgroundColor(Color::white());
        label({10, 30, 180, 50}, c.text)->setFont(Font::system(28));
        const ImageRef picture = ViewRenderer::render(*root);
        ViewRenderer::writePNG(*root, platform::testing::picturesFolder("text") / ("right-to-left-" + c.name + ".png"));
        // Only the right-to-left word: after the Latin one where there is one.
        const double from = c.text[0] == 'G' ? 10 + *TextPainter::width("Gate ", Font::system(28)) : 10;
        const Rect ink = inkBox(*picture, {from, 30, 190 - from, 50});
        // Stops here when there is no ink or too little, since the shares of the width checked
        // below would then say nothing.
        ASSERT_GT(ink.size.width, 30) << c.name;
        // The top fifth of the ink is reached by the tall first letter alone. For ink 50 wide, its
        // left 30 columns must be empty there and the right 20 must hold ink.
        const Rect tall = {ink.minX(), ink.minY(), ink.size.width, ink.size.height / 5};
        EXPECT_EQ(darkPixels(*picture, {tall.minX(), tall.minY(), tall.size.width * 0.6, tall.size.height}), 0)
            << c.name << ": the first letter is not at the left";
        EXPECT_GT(darkPixels(*picture, {tall.minX() + tall.size.width * 0.6, tall.minY(), tall.size.width * 0.4,
                                        tall.size.height}),
                  0)
            << c.name << ": the first letter is at the right";
        // The two limits, over half the width for joined letters and under a third for separate
        // ones, leave a gap between them so that a stroke in between fails either way.
        const int stroke = longestStroke(*picture, ink);
        if (c.joined) {
            EXPECT_GT(stroke, ink.size.width / 2) << c.name << ": one stroke joins the letters";
        } else {
            EXPECT_LT(stroke, ink.size.width / 3) << c.name << ": the letters stand apart";
        }
    }
}

}  // namespace
}  // namespace platform::ui
