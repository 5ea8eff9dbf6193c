#pragma once
// What a click reports, and the listener classes a user of the kit subclasses. The kit calls
// every listener on its own queue, never on the main queue.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/map/NTVectorElements.h"

namespace platform {

class NTLayer;

enum class NTClickType { single, longPress, doubleClick, dual };

class NTVectorElementClickInfo {
public:
    NTVectorElementClickInfo(NTMapPos clickPos, NTScreenPos screenPos, std::shared_ptr<NTVectorElement> element,
                             std::shared_ptr<NTLayer> layer)
        : clickPos_(clickPos), screenPos_(screenPos), element_(std::move(element)), layer_(std::move(layer)) {}
    NTClickType getClickType() const { return NTClickType::single; }
    const NTMapPos& getClickPos() const { return clickPos_; }  // base projection
    const NTScreenPos& getScreenPos() const { return screenPos_; }
    const std::shared_ptr<NTVectorElement>& getVectorElement() const { return element_; }
    const std::shared_ptr<NTLayer>& getLayer() const { return layer_; }

private:
    NTMapPos clickPos_;
    NTScreenPos screenPos_;
    std::shared_ptr<NTVectorElement> element_;
    std::shared_ptr<NTLayer> layer_;
};

class NTVectorElementEventListener {
public:
    virtual ~NTVectorElementEventListener() = default;
    // True when handled: the click then reaches nothing beneath.
    virtual bool onVectorElementClicked(const std::shared_ptr<NTVectorElementClickInfo>& clickInfo) { return false; }
};

class NTClusterElementBuilder {
public:
    virtual ~NTClusterElementBuilder() = default;
    // The element shown for a cluster (normally a marker) at `mapPos` in the data source's
    // projection; nothing shows no element.
    virtual std::shared_ptr<NTVectorElement> buildClusterElement(const NTMapPos& mapPos,
                                                                 const NTVectorElementVector& elements) = 0;
};

class NTMapClickInfo {
public:
    NTMapClickInfo(NTMapPos clickPos, NTScreenPos screenPos) : clickPos_(clickPos), screenPos_(screenPos) {}
    NTClickType getClickType() const { return NTClickType::single; }
    const NTMapPos& getClickPos() const { return clickPos_; }
    const NTScreenPos& getScreenPos() const { return screenPos_; }

private:
    NTMapPos clickPos_;
    NTScreenPos screenPos_;
};

class NTMapEventListener {
public:
    virtual ~NTMapEventListener() = default;
    // A click that no element listener handled.
    virtual void onMapClicked(const std::shared_ptr<NTMapClickInfo>& clickInfo) {}
};

class NTVectorTileClickInfo {
public:
    NTVectorTileClickInfo(NTMapPos clickPos, uint64_t featureId, std::string featureLayerName, NTVariant featureData,
                          std::shared_ptr<NTLayer> layer)
        : clickPos_(clickPos),
          featureId_(featureId),
          featureLayerName_(std::move(featureLayerName)),
          featureData_(std::move(featureData)),
          layer_(std::move(layer)) {}
    const NTMapPos& getClickPos() const { return clickPos_; }
    uint64_t getFeatureId() const { return featureId_; }
    const std::string& getFeatureLayerName() const { return featureLayerName_; }
    const NTVariant& getFeatureData() const { return featureData_; }  // the feature's properties
    const std::shared_ptr<NTLayer>& getLayer() const { return layer_; }

private:
    NTMapPos clickPos_;
    uint64_t featureId_;
    std::string featureLayerName_;
    NTVariant featureData_;
    std::shared_ptr<NTLayer> layer_;
};

class NTVectorTileEventListener {
public:
    virtual ~NTVectorTileEventListener() = default;
    virtual bool onVectorTileClicked(const std::shared_ptr<NTVectorTileClickInfo>& clickInfo) { return false; }
};

}  // namespace platform
