/*
 * Replaces the context's current path with a closed outline, going round the four corners from the
 * minimum x and y and making each an arc or a sharp point.
 */
#include "platform/ui/ShapePath.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Layer.h"

namespace platform::ui {

void shapePath(cairo_t* context, const Rect& rect, double cornerRadius, std::uint32_t corners) {
    // Capped so that neighbouring arcs cannot overlap: a 100 by 20 rectangle with a radius of 30
    // gets 10.
    const double radius = std::min({cornerRadius, rect.size.width / 2, rect.size.height / 2});
    cairo_new_path(context);
    if (radius <= 0) {
        cairo_rectangle(context, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
        return;
    }
    struct Corner {
        std::uint32_t mask;
        double x, y, startAngle;
    };
    const double r = radius;
    // Shares its index order with square below. The straight edges come from this order, as
    // cairo_arc first draws a line from the current point to the arc's start.
    const Corner order[] = {
        {kMinXMinYCorner, rect.minX() + r, rect.minY() + r, M_PI},
        {kMaxXMinYCorner, rect.maxX() - r, rect.minY() + r, -M_PI / 2},
        {kMaxXMaxYCorner, rect.maxX() - r, rect.maxY() - r, 0},
        {kMinXMaxYCorner, rect.minX() + r, rect.maxY() - r, M_PI / 2},
    };
    const Point square[] = {
        {rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()}, {rect.maxX(), rect.maxY()}, {rect.minX(), rect.maxY()}};
    for (int i = 0; i < 4; ++i) {
        if (corners & order[i].mask) {
            cairo_arc(context, order[i].x, order[i].y, r, order[i].startAngle, order[i].startAngle + M_PI / 2);
        } else {
            cairo_line_to(context, square[i].x, square[i].y);
        }
    }
    cairo_close_path(context);
}

}  // namespace platform::ui
