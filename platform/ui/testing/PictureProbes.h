#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace platform::ui {

class View;

// Checks of a drawn picture that survive a change of font or of a few pixels: colours with a
// tolerance at points, and text found by counting inked pixels inside a frame rather than by
// comparing pixels. Places are in points, as frames are; the picture's scale turns them into pixels.
class PictureProbes {
public:
    explicit PictureProbes(ImageRef picture);

    // Pixels darker than mid grey inside the rectangle (text drawn on a light ground).
    int darkPixels(Rect rect) const;
    // Pixels inside the rectangle that differ from its commonest colour by more than the tolerance
    // (per channel, 0 to 255): text or drawing of any colour on a plain ground.
    int inkedPixels(Rect rect, int tolerance = 48) const;

    // Something is drawn inside the rectangle: at least `minimum` inked pixels.
    ::testing::AssertionResult showsInk(Rect rect, int minimum = 8) const;
    // Text (or any drawing) inside the frame of the view as the window shows it.
    ::testing::AssertionResult showsInkOf(const View& view, int minimum = 8) const;
    // Dark text inside the rectangle: at least `minimum` dark pixels.
    ::testing::AssertionResult showsDarkText(Rect rect, int minimum = 8) const;
    // Pixels inside the rectangle whose colour differs from the other picture's there by more than
    // the tolerance: what moved between two drawings of one screen.
    int changedPixels(const PictureProbes& other, Rect rect, int tolerance = 48) const;
    // Nothing drawn inside the rectangle: one plain colour.
    ::testing::AssertionResult isPlain(Rect rect, int tolerance = 48) const;
    // The colour at the point, within the tolerance per channel (0 to 255).
    ::testing::AssertionResult hasColour(Point point, Color colour, int tolerance = 24) const;
    // More than one colour in the whole picture: a blank picture fails.
    ::testing::AssertionResult isNotBlank() const;
    // The picture of the window `root` is on shows ink inside the visible frame of every shown view
    // with a text (ShownViews): what the screen says is drawn where the screen says it. Fails naming
    // the texts with no ink.
    ::testing::AssertionResult drawsShownTexts(View& root, int minimum = 4) const;

    const Image& picture() const { return *picture_; }
    ImageRef image() const { return picture_; }

private:
    // The pixels of the rectangle, clipped to the picture.
    struct PixelRange {
        int minX, minY, maxX, maxY;
    };
    PixelRange pixels(Rect rect) const;
    std::uint32_t commonest(const PixelRange& range) const;

    ImageRef picture_;
};

// Draws the view (a window, usually) into the PNG file and checks what every screen's picture must
// show: more than one plain colour, and ink at every shown text. Answers the probes for the test's own.
PictureProbes checkedPicture(View& root, const std::filesystem::path& file);

}  // namespace platform::ui
