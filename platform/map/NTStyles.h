/*
 * Plain style structs and the builders that fill them. A builder holds one style by value, its
 * setters write straight into that style, and buildStyle copies it into a new shared object. A
 * builder can therefore be used again, and later setter calls leave styles already built as they
 * were. Fields never set keep the struct's defaults, and the setters store values without checking
 * their range.
 */
#pragma once
// Styles of vector elements, each made by its builder. Sizes are in points (pixels at screen
// scale 1); an anchor runs from -1 to 1 across the marker, (0, 0) being its centre and (0, -1) the
// middle of its bottom edge.
#include <memory>

#include "platform/map/NTBitmap.h"
#include "platform/map/NTColor.h"

namespace platform {

enum class NTBillboardScaling { screenSize, worldSize, constScreenSize };
enum class NTBillboardOrientation { faceCamera, faceCameraGround, ground };
enum class NTLineJoinType { none, bevel, miter, round };

// The defaults describe a white disc 20 points wide, centred on its position.
struct NTMarkerStyle {
    NTColor color{255, 255, 255, 255};
    std::shared_ptr<NTBitmap> bitmap;  // without one the marker is a disc of its colour
    float size = 20;                   // width; the height follows the bitmap's proportions
    float clickSize = -1;              // -1: the marker's own size
    float anchorX = 0, anchorY = 0;
    int placementPriority = 0;  // higher wins where markers overlap
    bool hideIfOverlapped = true;
    bool causesOverlap = true;
    NTBillboardScaling scalingMode = NTBillboardScaling::screenSize;
    NTBillboardOrientation orientationMode = NTBillboardOrientation::faceCamera;
};

struct NTLineStyle {
    NTColor color{0, 0, 0, 255};
    float width = 1;
    NTLineJoinType lineJoinType = NTLineJoinType::miter;
};

// Without a line style, the default, the polygon has a fill colour only.
struct NTPolygonStyle {
    NTColor color{255, 255, 255, 255};
    std::shared_ptr<NTLineStyle> lineStyle;  // the outline, when there is one
};

// The stroke width starts at 0, so choosing a stroke colour alone does not give the text a stroke;
// the width has to be set too.
struct NTTextStyle {
    NTColor color{0, 0, 0, 255};
    float fontSize = 12;
    NTColor strokeColor{255, 255, 255, 255};
    float strokeWidth = 0;
    float anchorX = 0, anchorY = 0;
    int placementPriority = 0;
    bool hideIfOverlapped = true;
    bool causesOverlap = true;
};

class NTMarkerStyleBuilder {
public:
    void setColor(const NTColor& color) { style_.color = color; }
    // Passing null goes back to the plain disc. The bitmap is shared, not copied, by the styles
    // built afterwards.
    void setBitmap(std::shared_ptr<NTBitmap> bitmap) { style_.bitmap = std::move(bitmap); }
    void setSize(float size) { style_.size = size; }
    // Passing -1 restores the default, the marker's own size.
    void setClickSize(float size) { style_.clickSize = size; }
    // Both coordinates are set together; (0, -1) makes the marker stand on its position by the
    // middle of its bottom edge.
    void setAnchorPoint(float x, float y) { style_.anchorX = x, style_.anchorY = y; }
    void setPlacementPriority(int priority) { style_.placementPriority = priority; }
    void setHideIfOverlapped(bool hide) { style_.hideIfOverlapped = hide; }
    void setCausesOverlap(bool causes) { style_.causesOverlap = causes; }
    void setScalingMode(NTBillboardScaling mode) { style_.scalingMode = mode; }
    void setOrientationMode(NTBillboardOrientation mode) { style_.orientationMode = mode; }
    // Copies the style, so two calls give two separate objects, though both point to the same
    // bitmap.
    std::shared_ptr<NTMarkerStyle> buildStyle() const { return std::make_shared<NTMarkerStyle>(style_); }

private:
    NTMarkerStyle style_;
};

class NTLineStyleBuilder {
public:
    void setColor(const NTColor& color) { style_.color = color; }
    void setWidth(float width) { style_.width = width; }
    void setLineJoinType(NTLineJoinType type) { style_.lineJoinType = type; }
    std::shared_ptr<NTLineStyle> buildStyle() const { return std::make_shared<NTLineStyle>(style_); }

private:
    NTLineStyle style_;
};

class NTPolygonStyleBuilder {
public:
    void setColor(const NTColor& color) { style_.color = color; }
    // The outline is held by pointer: a later change to the NTLineStyle passed here shows in each
    // polygon style built with it.
    void setLineStyle(std::shared_ptr<NTLineStyle> lineStyle) { style_.lineStyle = std::move(lineStyle); }
    std::shared_ptr<NTPolygonStyle> buildStyle() const { return std::make_shared<NTPolygonStyle>(style_); }

private:
    NTPolygonStyle style_;
};

// Has the same anchor and overlap settings as the marker builder, but none for scaling or
// orientation.
class NTTextStyleBuilder {
public:
    void setColor(const NTColor& color) { style_.color = color; }
    void setFontSize(float size) { style_.fontSize = size; }
    void setStrokeColor(const NTColor& color) { style_.strokeColor = color; }
    void setStrokeWidth(float width) { style_.strokeWidth = width; }
    void setAnchorPoint(float x, float y) { style_.anchorX = x, style_.anchorY = y; }
    void setPlacementPriority(int priority) { style_.placementPriority = priority; }
    void setHideIfOverlapped(bool hide) { style_.hideIfOverlapped = hide; }
    void setCausesOverlap(bool causes) { style_.causesOverlap = causes; }
    std::shared_ptr<NTTextStyle> buildStyle() const { return std::make_shared<NTTextStyle>(style_); }

private:
    NTTextStyle style_;
};

}  // namespace platform
