/*
 * Renders icon-font glyphs and simple shapes to PNG files at one, two and three times their size.
 * The constructor opens the font through FreeType and wraps it for cairo; write turns a row's look
 * into one or more drawings, paints the ground first and the glyph over it, and saves each scale.
 * Drawing is done in points throughout, with cairo's scale mapping them to pixels.
 */
#include "IconPainter.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace palvexa::resources {

// Listed in order of creation; each one depends on the one before it.
struct IconPainter::Font {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
};

namespace {

enum class Ground { clear, disc, whiteDisc, ringedDisc, cone };

// The ground takes the row's own colour, so only the glyph's colour is kept here. A glyph share of
// 0.6 on a side of 20 gives a font size of 12.
struct Drawing {
    Ground ground;
    Rgb glyphColour;
    double glyphShare;  // of the side
};

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kSelectionRing{144 / 255.0, 206 / 255.0, 0};

void setColour(cairo_t* context, const Rgb& colour) {
    cairo_set_source_rgb(context, colour.red, colour.green, colour.blue);
}

// Discs are painted from the largest to the smallest, each covering the middle of the last, so
// only rims remain. For a side of 40 the ringed disc has radii 20, 16.4 and 14.8: a ring of 3.6, a
// white band of 1.6 and the colour inside.
void drawGround(cairo_t* context, Ground ground, const Rgb& colour, double side) {
    const double middle = side / 2;
    const auto disc = [&](double radius, const Rgb& fill) {
        cairo_new_path(context);
        cairo_arc(context, middle, middle, radius, 0, 2 * std::numbers::pi);
        setColour(context, fill);
        cairo_fill(context);
    };
    switch (ground) {
        case Ground::clear:
            return;
        case Ground::disc:
            disc(middle, kWhite);  // a white rim parts the marker from the map below
            disc(middle * 0.9, colour);
            return;
        case Ground::whiteDisc:
            disc(middle, colour);
            disc(middle * 0.85, kWhite);
            return;
        case Ground::ringedDisc:
            disc(middle, kSelectionRing);
            disc(middle * 0.82, kWhite);
            disc(middle * 0.74, colour);
            return;
        case Ground::cone:
            // The heading: a translucent wedge from the centre, pointing up.
            cairo_move_to(context, middle, middle);
            // Cairo's angles start at the right and its y axis points down, so minus a quarter
            // turn is up. The 0.6 radians to each side make a wedge of about 69 degrees.
            cairo_arc(context, middle, middle, middle, -std::numbers::pi / 2 - 0.6, -std::numbers::pi / 2 + 0.6);
            cairo_close_path(context);
            cairo_set_source_rgba(context, colour.red, colour.green, colour.blue, 0.6);
            cairo_fill(context);
            return;
    }
}

// Writes "name.png" or "name@<scale>x.png" and releases the surface.
void writePng(cairo_surface_t* surface, const std::filesystem::path& folder, const std::string& name, int scale) {
    const auto file = folder / (name + (scale == 1 ? "" : "@" + std::to_string(scale) + "x") + ".png");
    const auto status = cairo_surface_write_to_png(surface, file.c_str());
    // Released before the status is looked at, so a failed write does not leak it.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

IconPainter::IconPainter(const std::filesystem::path& font) : font_(std::make_unique<Font>()) {
    if (FT_Init_FreeType(&font_->library) != 0) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(font_->library, font.c_str(), 0, &font_->face) != 0) {
        // The destructor does not run when the constructor throws, so the library is released by
        // hand.
        FT_Done_FreeType(font_->library);
        throw std::runtime_error("cannot open the icon font " + font.string());
    }
    font_->cairoFace = cairo_ft_font_face_create_for_ft_face(font_->face, 0);
}

IconPainter::~IconPainter() {
    // Released in reverse of creation: the cairo face uses the FreeType face, which belongs to the
    // library.
    cairo_font_face_destroy(font_->cairoFace);
    FT_Done_Face(font_->face);
    FT_Done_FreeType(font_->library);
}

std::vector<std::string> IconPainter::write(const IconRow& row, const std::filesystem::path& folder) const {
    // FreeType answers 0 for a character the font lacks. The cone has no glyph and takes 0 on
    // purpose, which also makes the loop below skip the glyph step.
    const unsigned long glyphIndex = row.look == IconLook::cone ? 0 : FT_Get_Char_Index(font_->face, row.codepoint);
    if (glyphIndex == 0 && row.look != IconLook::cone) {
        throw std::runtime_error("the icon font has no glyph \"" + row.glyphName + "\"");
    }

    std::vector<std::pair<std::string, std::pair<Drawing, double>>> images;
    switch (row.look) {
        case IconLook::glyph:
            images.push_back({row.name, {{Ground::clear, row.colour, 1.0}, row.points}});
            break;
        case IconLook::disc:
            images.push_back({row.name, {{Ground::disc, kWhite, 0.6}, row.points}});
            break;
        case IconLook::dot:
            images.push_back({row.name, {{Ground::whiteDisc, row.colour, 0.8}, row.points}});
            break;
        case IconLook::cone:
            images.push_back({row.name, {{Ground::cone, row.colour, 0}, row.points}});
            break;
        case IconLook::marker:
            images.push_back({row.name, {{Ground::clear, row.colour, 1.0}, row.points}});
            images.push_back({row.name + "-mk", {{Ground::disc, kWhite, 0.6}, row.points}});
            // The selected marker is larger: 20 points become 30, and its glyph 15 instead of 12.
            images.push_back({row.name + "-selmk", {{Ground::ringedDisc, kWhite, 0.5}, row.points * 1.5}});
            break;
    }

    std::vector<std::string> names;
    for (const auto& [name, look] : images) {
        const auto& [drawing, side] = look;
        for (int scale = 1; scale <= 3; ++scale) {
            // Rounded because a side may be fractional: 37.5 points give 38, 75 and 113 pixels.
            const int pixels = static_cast<int>(std::lround(side * scale));
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
            cairo_t* context = cairo_create(surface);
            cairo_scale(context, scale, scale);
            drawGround(context, drawing.ground, row.colour, side);

            if (glyphIndex == 0) {
                cairo_destroy(context);
                writePng(surface, folder, name, scale);
                continue;
            }
            // The glyph centred on its ink, so every icon sits in the middle of its square.
            cairo_set_font_face(context, font_->cairoFace);
            cairo_set_font_size(context, side * drawing.glyphShare);
            // Placed at the origin first to measure the ink, then moved.
            cairo_glyph_t glyph{glyphIndex, 0, 0};
            cairo_text_extents_t extents;
            cairo_glyph_extents(context, &glyph, 1, &extents);
            // With side 20, bearing 1 and width 10, x becomes 10 - 6 = 4; the ink then runs from 5
            // to 15, centred.
            glyph.x = side / 2 - (extents.x_bearing + extents.width / 2);
            glyph.y = side / 2 - (extents.y_bearing + extents.height / 2);
            setColour(context, drawing.glyphColour);
            cairo_show_glyphs(context, &glyph, 1);
            cairo_destroy(context);
            writePng(surface, folder, name, scale);
        }
        // One name per image without the scale suffix, so a marker row returns three names for
        // nine files.
        names.push_back(name);
    }
    return names;
}

}  // namespace palvexa::resources
