/*
 * Finds a rectangle's centre from three corners, without reading topRight; an absent corner is
 * replaced by a default-constructed point.
 */
#include "Model/OBNEvent.h"

std::shared_ptr<OBNIndoorPoint> OBNRectangularArea::center() const {
    static const OBNIndoorPoint absentCorner;
    const OBNIndoorPoint& left = bottomLeft ? *bottomLeft : absentCorner;
    const OBNIndoorPoint& right = bottomRight ? *bottomRight : absentCorner;
    const OBNIndoorPoint& top = topLeft ? *topLeft : absentCorner;
    // Bottom corners (2, 1) and (6, 1) with top left (2, 5) give (4, 3).
    float x = left.x.floatValue() + (right.x.floatValue() - left.x.floatValue()) / 2.0f;
    float y = left.y.floatValue() + (top.y.floatValue() - left.y.floatValue()) / 2.0f;
    return std::make_shared<OBNIndoorPoint>(OBNNumber(x), OBNNumber(y), level_identifier);
}
