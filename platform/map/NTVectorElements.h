/*
 * Defines the elements a map can show, on a common base that carries metadata and visibility. Each
 * kind adds its position or geometry and a shared style, and answers getBounds from its current
 * geometry. Styles are held by pointer, so several elements can use one style object and a change
 * to that object reaches all of them. Setting a style on an element only points that element
 * elsewhere.
 */
#pragma once
// Vector elements: markers, lines, polygons and texts, with metadata. Positions are in the
// projection of the data source that holds them.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/map/NTGeometry.h"
#include "platform/map/NTStyles.h"
#include "platform/map/NTVariant.h"

namespace platform {

class NTVectorElement {
public:
    virtual ~NTVectorElement() = default;

    void setMetaDataElement(const std::string& key, const NTVariant& element);
    // Absent when the key was never set.
    NTVariant getMetaDataElement(const std::string& key) const;
    // True also for a key set to an absent variant, which getMetaDataElement alone cannot tell
    // from a missing key.
    bool containsMetaDataKey(const std::string& key) const;

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    virtual NTMapBounds getBounds() const = 0;

private:
    // It guards metaData_ alone; visibility, positions and styles are outside it.
    mutable std::mutex mutex_;  // metadata is set and read from several queues
    std::map<std::string, NTVariant> metaData_;
    bool visible_ = true;
};

class NTMarker : public NTVectorElement {
public:
    NTMarker(const NTMapPos& pos, std::shared_ptr<NTMarkerStyle> style) : pos_(pos), style_(std::move(style)) {}
    const NTMapPos& getPos() const { return pos_; }
    void setPos(const NTMapPos& pos) { pos_ = pos; }
    const std::shared_ptr<NTMarkerStyle>& getStyle() const { return style_; }
    void setStyle(std::shared_ptr<NTMarkerStyle> style) { style_ = std::move(style); }
    float getRotation() const { return rotation_; }  // degrees, counter-clockwise
    void setRotation(float degrees) { rotation_ = degrees; }
    // Just the position as a box without extent; the marker's drawn size depends on its style and
    // is not included.
    NTMapBounds getBounds() const override { return {pos_, pos_}; }

private:
    NTMapPos pos_;
    std::shared_ptr<NTMarkerStyle> style_;
    float rotation_ = 0;
};

class NTLine : public NTVectorElement {
public:
    NTLine(NTMapPosVector poses, std::shared_ptr<NTLineStyle> style)
        : poses_(std::move(poses)), style_(std::move(style)) {}
    const NTMapPosVector& getPoses() const { return poses_; }
    void setPoses(NTMapPosVector poses) { poses_ = std::move(poses); }
    const std::shared_ptr<NTLineStyle>& getStyle() const { return style_; }
    void setStyle(std::shared_ptr<NTLineStyle> style) { style_ = std::move(style); }
    // Worked out from the current points on each call, so there is no stored box to refresh after
    // setPoses.
    NTMapBounds getBounds() const override { return NTLineGeometry(poses_).getBounds(); }

private:
    NTMapPosVector poses_;
    std::shared_ptr<NTLineStyle> style_;
};

// Keeps its outline and holes together in one shared geometry object, which the getters
// dereference without a check, so it must not be null.
class NTPolygon : public NTVectorElement {
public:
    NTPolygon(NTMapPosVector poses, std::vector<NTMapPosVector> holes, std::shared_ptr<NTPolygonStyle> style)
        : geometry_(std::make_shared<NTPolygonGeometry>(std::move(poses), std::move(holes))),
          style_(std::move(style)) {}
    NTPolygon(NTMapPosVector poses, std::shared_ptr<NTPolygonStyle> style)
        : NTPolygon(std::move(poses), {}, std::move(style)) {}
    // Shares the caller's geometry instead of copying it.
    NTPolygon(std::shared_ptr<NTPolygonGeometry> geometry, std::shared_ptr<NTPolygonStyle> style)
        : geometry_(std::move(geometry)), style_(std::move(style)) {}
    const NTMapPosVector& getPoses() const { return geometry_->getPoses(); }
    const std::vector<NTMapPosVector>& getHoles() const { return geometry_->getHoles(); }
    // Puts a new geometry in place, built from the outline alone, so earlier holes are gone.
    // Whoever holds the old geometry keeps it unchanged, but references from getPoses or getHoles
    // may no longer be valid.
    void setPoses(NTMapPosVector poses) { geometry_ = std::make_shared<NTPolygonGeometry>(std::move(poses)); }
    const std::shared_ptr<NTPolygonGeometry>& getGeometry() const { return geometry_; }
    const std::shared_ptr<NTPolygonStyle>& getStyle() const { return style_; }
    void setStyle(std::shared_ptr<NTPolygonStyle> style) { style_ = std::move(style); }
    NTMapBounds getBounds() const override { return geometry_->getBounds(); }

private:
    std::shared_ptr<NTPolygonGeometry> geometry_;
    std::shared_ptr<NTPolygonStyle> style_;
};

// The text and position can change later; the style pointer is fixed at construction.
class NTText : public NTVectorElement {
public:
    NTText(const NTMapPos& pos, std::shared_ptr<NTTextStyle> style, std::string text)
        : pos_(pos), style_(std::move(style)), text_(std::move(text)) {}
    const NTMapPos& getPos() const { return pos_; }
    void setPos(const NTMapPos& pos) { pos_ = pos; }
    const std::shared_ptr<NTTextStyle>& getStyle() const { return style_; }
    const std::string& getText() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // The position only, whatever the length of the text or its font size.
    NTMapBounds getBounds() const override { return {pos_, pos_}; }

private:
    NTMapPos pos_;
    std::shared_ptr<NTTextStyle> style_;
    std::string text_;
};

using NTVectorElementVector = NTVector<std::shared_ptr<NTVectorElement>>;

}  // namespace platform
