/*
 * A plain colour value that the drawing code passes by copy and hands to cairo component by
 * component. Nothing here clamps the components, and equality compares the doubles exactly.
 */
#pragma once

namespace platform::ui {

// An sRGB colour with alpha, each component 0 to 1.
struct Color {
    double red = 0, green = 0, blue = 0, alpha = 1;

    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color rgb255(int red, int green, int blue, double alpha = 1) {
        return {red / 255.0, green / 255.0, blue / 255.0, alpha};
    }
    Color withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }
    bool operator==(const Color&) const = default;
};

}  // namespace platform::ui
