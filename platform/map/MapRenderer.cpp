/*
 * Paints a map view with cairo, either into a picture of its own or straight onto a target's
 * surface. Both ways run on the view's kit queue and meet in paintMap, which fills the background
 * and then goes through the layers in list order, so later layers cover earlier ones. Tile layers
 * are styled feature by feature, while other layers come as elements already placed for this
 * camera. The drawing helpers share the context's current path: whoever traces a shape must fill
 * or stroke it before the next one starts, or the two would merge.
 */
#include "platform/map/MapRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "platform/map/LayerContent.h"
#include "platform/map/NTVectorTileLayer.h"
#include "platform/map/ScreenGeometry.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageSurface.h"
#include "platform/ui/TextPainter.h"

namespace platform {

namespace {
constexpr size_t kMostTiles = 256;  // tiles drawn per layer, whatever the view asks
// Asked for by name when the interface kit hands back no face.
const char* const kFont = "DejaVu Sans";

// cairo takes channels from 0 to 1, so 255 becomes 1.0 and 128 about 0.5.
void setColor(cairo_t* cr, const NTColor& color) {
    cairo_set_source_rgba(cr, color.getR() / 255.0, color.getG() / 255.0, color.getB() / 255.0, color.getA() / 255.0);
}

// A join that is neither round nor miter is drawn as a bevel.
void setLineJoin(cairo_t* cr, NTLineJoinType join) {
    cairo_set_line_join(cr, join == NTLineJoinType::round   ? CAIRO_LINE_JOIN_ROUND
                            : join == NTLineJoinType::miter ? CAIRO_LINE_JOIN_MITER
                                                            : CAIRO_LINE_JOIN_BEVEL);
}

// A label whose place lies outside the view is left out, and one that would run past an edge is moved
// inside it, so no name is cut down to a stray letter at the edge.
void drawLabel(cairo_t* cr, const MapCamera& camera, const std::string& text, double x, double y, double size,
               const NTColor& fill, const std::optional<NTColor>& halo, double haloWidth) {
    // x and y are the wanted centre of the text. They are tested before being moved inward, so a
    // label centred outside the view vanishes instead of sticking to the edge.
    if (text.empty() || x < 0 || y < 0 || x > camera.width || y > camera.height) return;
    // The interface kit's registered face (DejaVu Sans from its package), so every machine draws the same.
    if (cairo_font_face_t* face = ui::TextPainter::fontFace(ui::Font::system(size))) {
        cairo_set_font_face(cr, face);
    } else {
        cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    }
    // A cairo face carries no size, so the size is set for both branches, and before measuring
    // because the extents depend on it.
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    const double margin = halo ? haloWidth : 0;
    // Keeps half the text plus its halo away from both edges. With length 100, margin 2 and limit
    // 400, half is 52, so a centre at 10 moves to 52 and one at 390 to 348. Text too long for the
    // view is centred, since std::clamp must not get a lower bound above the upper one.
    const auto inside = [margin](double centre, double length, double limit) {
        const double half = length / 2 + margin;
        if (2 * half >= limit) return limit / 2;
        return std::clamp(centre, half, limit - half);
    };
    x = inside(x, extents.width, camera.width);
    y = inside(y, extents.height, camera.height);
    // The text starts at its baseline origin, and the bearings lead from there to the corner of
    // the inked box. Taking them off centres the ink itself: with width 40, bearing 2 and x 100
    // the origin is 78 and the ink runs from 80 to 120.
    cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, y - extents.height / 2 - extents.y_bearing);
    cairo_text_path(cr, text.c_str());
    if (halo && haloWidth > 0) {
        setColor(cr, *halo);
        // A stroke lies half inside and half outside the outline, so twice the width leaves
        // haloWidth showing around the letters. The path is kept for the fill, which must come
        // second to cover the inner half.
        cairo_set_line_width(cr, 2 * haloWidth);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
}

// Draws one layer per call on a borrowed context. It keeps references to the camera and the base
// projection, so both must outlive it, as they do in paintMap.
class Painter {
public:
    Painter(cairo_t* cr, const MapCamera& camera, const NTProjection& base) : cr_(cr), camera_(camera), base_(base) {}

    // Works in two passes: the shapes of each tile inside that tile's clip, then the collected
    // names without a clip. A name can so cross a tile's edge, and no neighbouring tile paints
    // over it. Without a style set the layer draws nothing.
    void tiles(const NTVectorTileLayer& layer) {
        auto styleSet = layer.getTileDecoder()->getCartoCSSStyleSet();
        if (!styleSet) return;
        // This level picks the tiles to fetch; the style filters below are tested against the
        // camera's own zoom.
        int zoom = layer.tileZoomFor(camera_.zoom);
        // Holds its own copies, because the decoded tile and the style are locals of the loop and
        // gone when the names are drawn.
        struct Label {
            std::string text;
            double x, y;
            FeatureStyle style;
        };
        std::vector<Label> labels;
        std::set<std::tuple<std::string, uint64_t, std::string>> labelled;  // a feature cut into tiles is named once
        for (const NTMapTile& tile : tilesCovering(camera_.visibleBounds(), zoom, kMostTiles)) {
            auto decoded = layer.tile(tile);
            // A tile that is not there is passed over, and what was painted beneath stays visible
            // in its square.
            if (!decoded) continue;
            // Features may reach past their tile (and be repeated in the next): each tile draws its own square.
            cairo_save(cr_);
            // A sharp clip: neighbouring tiles then meet without a seam.
            cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
            NTMapBounds square = tileBounds(tile);
            // The corners are projected one by one and joined, so the clip does not rely on the
            // square staying upright on the screen.
            for (auto corner : {square.getMin(), NTMapPos(square.getMax().getX(), square.getMin().getY()),
                                square.getMax(), NTMapPos(square.getMin().getX(), square.getMax().getY())}) {
                NTScreenPos p = camera_.toScreen(corner);
                // On an empty path the first cairo_line_to acts as a move, so no path may be left
                // over from earlier drawing here.
                cairo_line_to(cr_, p.getX(), p.getY());
            }
            cairo_close_path(cr_);
            cairo_clip(cr_);
            // The clip took its setting when it was made, so the shapes inside can be smoothed
            // again.
            cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
            for (const DecodedLayer& tileLayer : decoded->layers)
                for (const DecodedFeature& feature : tileLayer.features) {
                    FeatureStyle style = styleSet->styleFor(tileLayer.name, feature.properties, camera_.zoom);
                    // Points count in units of their tile layer's extent, so the conversion needs
                    // both the tile and that layer.
                    auto onScreen = [&](const TilePoint& p) {
                        return camera_.toScreen(tileUnitsToMercator(tile, p.x, p.y, tileLayer.extent));
                    };
                    feature_(feature, style, onScreen);
                    // insert reports true just the first time for a layer, id and text, so the
                    // name is placed from the first visited tile that holds the feature.
                    if (style.textName && !style.textName->empty() &&
                        labelled.insert({tileLayer.name, feature.id, *style.textName}).second) {
                        NTScreenPos at = labelPoint(feature, onScreen);
                        labels.push_back({*style.textName, at.getX(), at.getY(), style});
                    }
                }
            // Clips can only shrink by intersection; without this the next tile would be clipped
            // to its overlap with this one and disappear.
            cairo_restore(cr_);
        }
        // Style sizes are multiplied by the camera's scale: a text size of 10 at scale 2 is drawn
        // 20 pixels high.
        for (const Label& label : labels)
            drawLabel(cr_, camera_, label.text, label.x, label.y, label.style.textSize * camera_.scale,
                      label.style.textFill, label.style.textHaloFill, label.style.textHaloRadius * camera_.scale);
    }

    // Takes each position from the data source's projection to the base projection and then to the
    // screen. Elements are drawn in the order given, and one without a style is skipped.
    void vectors(const PlacedLayer& placed) {
        const NTProjection& source = *placed.layer->getDataSource()->getProjection();
        auto onScreen = [&](const NTMapPos& p) { return camera_.toScreen(reproject(p, source, base_)); };
        for (const ShownElement& shown : placed.elements) {
            const NTVectorElement& element = *shown.element;
            if (auto polygon = dynamic_cast<const NTPolygon*>(&element)) {
                if (!polygon->getStyle()) continue;
                path(polygon->getPoses(), onScreen, true);
                for (const auto& hole : polygon->getHoles()) path(hole, onScreen, true);
                // Outline and holes form one path. Under the even-odd rule a point in a hole is
                // enclosed twice and stays empty, whichever way the rings run.
                cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
                setColor(cr_, polygon->getStyle()->color);
                if (const auto& outline = polygon->getStyle()->lineStyle) {
                    // The path must survive the fill for the outline to follow the same rings; the
                    // plain fill below clears it for the next element.
                    cairo_fill_preserve(cr_);
                    stroke(*outline);
                } else {
                    cairo_fill(cr_);
                }
            } else if (auto line = dynamic_cast<const NTLine*>(&element)) {
                if (!line->getStyle()) continue;
                path(line->getPoses(), onScreen, false);
                stroke(*line->getStyle());
            } else if (auto marker = dynamic_cast<const NTMarker*>(&element)) {
                if (marker->getStyle()) this->marker(*marker, onScreen(marker->getPos()));
            } else if (auto text = dynamic_cast<const NTText*>(&element)) {
                if (!text->getStyle()) continue;
                const NTTextStyle& style = *text->getStyle();
                // The box turns the text's anchor into the centre that drawLabel expects.
                ScreenBox box = textBox(*text, onScreen(text->getPos()), camera_.scale);
                drawLabel(cr_, camera_, text->getText(), box.centreX, box.centreY, style.fontSize * camera_.scale,
                          style.color, style.strokeColor, style.strokeWidth * camera_.scale);
            }
        }
    }

private:
    // Adds a sub-path without starting a new path, which is what lets a polygon's holes join its
    // outline. The caller has to fill or stroke the result.
    template <class ToScreen>
    void path(const NTMapPosVector& poses, const ToScreen& onScreen, bool closed) {
        bool first = true;
        for (const auto& pos : poses) {
            NTScreenPos p = onScreen(pos);
            first ? cairo_move_to(cr_, p.getX(), p.getY()) : cairo_line_to(cr_, p.getX(), p.getY());
            first = false;
        }
        if (closed) cairo_close_path(cr_);
    }

    // Strokes the current path and clears it.
    void stroke(const NTLineStyle& style) {
        setColor(cr_, style.color);
        cairo_set_line_width(cr_, style.width * camera_.scale);
        setLineJoin(cr_, style.lineJoinType);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr_);
    }

    // Draws a bitmap, or a plain dot when the style has none. The saved state ends the turn and
    // scale with this marker, so the next element starts from the plain view again.
    void marker(const NTMarker& marker, const NTScreenPos& at) {
        const NTMarkerStyle& style = *marker.getStyle();
        ScreenBox box = markerBox(style, at, camera_.scale);
        cairo_save(cr_);
        // The marker turns around its anchor, counter-clockwise; one laid on the ground turns with the map
        // as well, one that faces the camera stays upright on the screen however the map turns.
        const double turn =
            marker.getRotation() + (style.orientationMode == NTBillboardOrientation::ground ? camera_.rotation : 0.0);
        // The order matters: the origin goes to the anchor, turns there, then moves to the box's
        // centre. A box centred 15 pixels above its anchor and turned by 90 degrees ends up
        // centred 15 pixels to the left of it.
        cairo_translate(cr_, at.getX(), at.getY());
        // With y pointing down, cairo's positive angles turn clockwise, hence the minus; degrees
        // become radians.
        cairo_rotate(cr_, -turn * std::numbers::pi / 180);
        cairo_translate(cr_, box.centreX - at.getX(), box.centreY - at.getY());
        if (style.bitmap) {
            // From here one unit is one bitmap pixel: a bitmap 64 wide in a box 32 wide is scaled
            // by 0.5. The source offset of half the bitmap puts its middle on the origin.
            cairo_scale(cr_, box.width / style.bitmap->getWidth(), box.height / style.bitmap->getHeight());
            cairo_set_source_surface(cr_, style.bitmap->surface(), -style.bitmap->getWidth() / 2.0,
                                     -style.bitmap->getHeight() / 2.0);
            cairo_paint(cr_);
        } else {
            // The box's width is the dot's diameter.
            cairo_arc(cr_, 0, 0, box.width / 2, 0, 2 * std::numbers::pi);
            setColor(cr_, style.color);
            cairo_fill(cr_);
        }
        cairo_restore(cr_);
    }

    // Draws one tile feature by its geometry type. When the style gives no colour for that type it
    // returns before tracing, because an unpainted path would be drawn along with the next
    // feature.
    template <class ToScreen>
    void feature_(const DecodedFeature& feature, const FeatureStyle& style, const ToScreen& onScreen) {
        auto trace = [&](const std::vector<TilePoint>& part, bool closed) {
            for (size_t i = 0; i < part.size(); ++i) {
                NTScreenPos p = onScreen(part[i]);
                i == 0 ? cairo_move_to(cr_, p.getX(), p.getY()) : cairo_line_to(cr_, p.getX(), p.getY());
            }
            if (closed) cairo_close_path(cr_);
        };
        // Reads lineColor without a test, so callers check it first.
        auto strokeLine = [&] {
            setColor(cr_, *style.lineColor);
            cairo_set_line_width(cr_, style.lineWidth * camera_.scale);
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr_);
        };
        switch (feature.type) {
            case TileGeometryType::polygon:
                if (!style.polygonFill && !style.lineColor) return;
                for (const auto& ring : feature.parts) trace(ring, true);
                // Inner rings become holes whatever their direction.
                cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
                if (style.polygonFill) {
                    setColor(cr_, *style.polygonFill);
                    // The path is kept when an outline follows and cleared otherwise.
                    style.lineColor ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
                }
                if (style.lineColor) strokeLine();
                return;
            case TileGeometryType::line:
                if (!style.lineColor) return;
                for (const auto& line : feature.parts) trace(line, false);
                strokeLine();
                return;
            case TileGeometryType::point:
                if (!style.markerFill) return;
                setColor(cr_, *style.markerFill);
                for (const auto& part : feature.parts)
                    for (const auto& point : part) {
                        NTScreenPos p = onScreen(point);
                        // Without a new sub-path cairo_arc would draw a line from the previous dot
                        // to this one.
                        cairo_new_sub_path(cr_);
                        cairo_arc(cr_, p.getX(), p.getY(), style.markerWidth * camera_.scale / 2, 0,
                                  2 * std::numbers::pi);
                    }
                cairo_fill(cr_);
                return;
            default:
                return;
        }
    }

    // Where a feature's name goes: the point, the middle of the line's points, the ring's centre.
    template <class ToScreen>
    NTScreenPos labelPoint(const DecodedFeature& feature, const ToScreen& onScreen) {
        // A feature without points gets a place far outside the view, which drawLabel leaves out.
        // The code below needs at least one point in the first part, the one part used for the
        // name.
        if (feature.parts.empty() || feature.parts.front().empty()) return {-1e9, -1e9};
        const auto& part = feature.parts.front();
        // Of five points this takes the third, of two the second, and a single point gives itself.
        if (feature.type != TileGeometryType::polygon) return onScreen(part[part.size() / 2]);
        double minX = part[0].x, maxX = part[0].x, minY = part[0].y, maxY = part[0].y;
        for (const auto& p : part)
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
            maxY = std::max(maxY, p.y);
        // This is the middle of the ring's bounding box in tile units, not its centre of gravity:
        // x from 20 to 80 gives 50.
        return onScreen({(minX + maxX) / 2, (minY + maxY) / 2});
    }

    cairo_t* cr_;
    const MapCamera& camera_;
    const NTProjection& base_;
};

// The first layer in the list whose style set names a background wins, whether or not it is shown
// at this zoom; otherwise the map is opaque white.
NTColor backgroundOf(const std::vector<std::shared_ptr<NTLayer>>& layers) {
    for (const auto& layer : layers)
        if (auto tiles = std::dynamic_pointer_cast<NTVectorTileLayer>(layer))
            if (auto styleSet = tiles->getTileDecoder()->getCartoCSSStyleSet())
                if (auto color = styleSet->backgroundColor()) return *color;
    return NTColor(255, 255, 255, 255);
}

// Draws the map with its pixels at the context's user units, within what the context's clip lets.
void paintMap(cairo_t* cr, const NTMapView& view, const MapCamera& camera,
              const std::vector<std::shared_ptr<NTLayer>>& layers, const NTColor& background) {
    const NTProjection& base = *view.getOptions()->getBaseProjection();
    setColor(cr, background);
    // Fills everything the clip allows, so a caller drawing on a shared surface has to limit the
    // clip to the map first.
    cairo_paint(cr);

    Painter painter(cr, camera, base);
    // Elements of the layers are placed together once, and the loop below picks each layer's share
    // by pointer, keeping the list order between tiles and elements.
    auto placed = placedElements(layers, camera, base);
    for (const auto& layer : layers) {
        if (auto tiles = std::dynamic_pointer_cast<NTVectorTileLayer>(layer)) {
            if (layer->isShownAtZoom(camera.zoom)) painter.tiles(*tiles);
            continue;
        }
        auto content =
            std::find_if(placed.begin(), placed.end(), [&](const PlacedLayer& p) { return p.layer == layer; });
        // A layer with no placed content draws nothing.
        if (content != placed.end()) painter.vectors(*content);
    }
}

std::shared_ptr<NTBitmap> draw(const NTMapView& view) {
    MapCamera camera = view.camera();
    // The camera's size is rounded to whole pixels: 320.4 becomes 320. drawOnto rounds the same
    // way, so both have one size.
    ui::ImageCanvas canvas(static_cast<int>(std::lround(camera.width)), static_cast<int>(std::lround(camera.height)));
    cairo_t* cr = cairo_create(canvas.surface());
    const auto layers = view.getLayers()->getAll();
    paintMap(cr, view, camera, layers, backgroundOf(layers));
    // Drawing ends here, before the pixels are handed to the bitmap.
    cairo_destroy(cr);
    return std::make_shared<NTBitmap>(canvas.takeImage());
}

// Infinity equals its own rounding, so it needs the separate finite test.
bool isWhole(double value) { return std::isfinite(value) && value == std::round(value); }

// Draws the map straight onto the target's pixels when that gives the very pixels of drawing its
// picture and painting that over them: the picture's pixels fall on whole device pixels one for
// one, the picture is opaque, and what the target's clip lets through is whole pixels.
bool drawOnto(const NTMapView& view, cairo_t* target, ui::Rect area) {
    const MapCamera camera = view.camera();
    const int width = static_cast<int>(std::lround(camera.width));
    const int height = static_cast<int>(std::lround(camera.height));
    const auto layers = view.getLayers()->getAll();
    const NTColor background = backgroundOf(layers);
    // Width and height are divisors below, so an empty view has to leave here.
    if (width <= 0 || height <= 0 || background.getA() != 255) return false;
    // Painting into a group would end in the group, not on the target's own surface.
    if (cairo_get_group_target(target) != cairo_get_target(target)) return false;
    cairo_save(target);
    // Sets up the transform that painting the picture into the area would use, reads it, and puts
    // the target back as it was. An area 160 wide on a target scaled by 2, with a picture 320
    // wide, gives 2 * 160 / 320 = 1 and passes; an offset of 10.25 there becomes 20.5 and does
    // not.
    cairo_translate(target, area.minX(), area.minY());
    cairo_scale(target, area.size.width / width, area.size.height / height);
    cairo_matrix_t placement;
    cairo_get_matrix(target, &placement);
    // Read under that transform, so the rectangles are in the picture's pixels. cairo reports a
    // failed status when the clip cannot be written as rectangles.
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(target);
    cairo_restore(target);
    bool onWholePixels = placement.xx == 1 && placement.yy == 1 && placement.xy == 0 && placement.yx == 0 &&
                         isWhole(placement.x0) && isWhole(placement.y0) && clip->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; onWholePixels && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        // A clip edge in the middle of a pixel would blend every shape there separately, with
        // another result than blending one finished picture.
        onWholePixels = isWhole(r.x) && isWhole(r.y) && isWhole(r.width) && isWhole(r.height);
    }
    if (onWholePixels) {
        // A new context on the same surface starts with default settings and no clip, so the
        // placement and the target's clip are set again. The target's own context keeps its state.
        // An empty list of rectangles makes an empty clip, and nothing is painted.
        cairo_t* cr = cairo_create(cairo_get_target(target));
        cairo_translate(cr, placement.x0, placement.y0);
        for (int i = 0; i < clip->num_rectangles; ++i) {
            const cairo_rectangle_t& r = clip->rectangles[i];
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        cairo_clip(cr);
        // Intersects with the clip above, so the background fill stays inside the map's own
        // pixels.
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_clip(cr);
        paintMap(cr, view, camera, layers, background);
        cairo_destroy(cr);
    }
    // cairo gives the list to the caller, so it is freed on both outcomes.
    cairo_rectangle_list_destroy(clip);
    return onWholePixels;
}
}  // namespace

// sync waits for the work to finish, which is why the closure may write to a local by reference.
std::shared_ptr<NTBitmap> MapRenderer::render(const NTMapView& view) {
    std::shared_ptr<NTBitmap> picture;
    view.kitQueue().sync([&] { picture = draw(view); });
    return picture;
}

// Waits like render, so the target is not touched any more by this call once it returns.
bool MapRenderer::drawInPlace(const NTMapView& view, cairo_t* target, ui::Rect area) {
    bool drawn = false;
    view.kitQueue().sync([&] { drawn = drawOnto(view, target, area); });
    return drawn;
}

void MapRenderer::writePNG(const NTBitmap& bitmap, const std::string& path) {
    // cairo reports trouble by status alone; it becomes an exception naming the path and cairo's
    // reason.
    cairo_status_t status = cairo_surface_write_to_png(bitmap.surface(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path + ": " + cairo_status_to_string(status));
}

}  // namespace platform
