#pragma once
// Stored POIs and element points as map points: their fields copied on their context's queue, so
// the values travel to any queue.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Model/Route/PointInMap.h"

namespace palvexa {

class _Poi;
class _Plc;

class PoiInMap final : public MapPoint {
public:
    // Call on the POI's context queue.
    explicit PoiInMap(const _Poi& poi);

    double lon() const override { return lon_; }
    double lat() const override { return lat_; }
    std::int64_t level() const override { return level_; }
    std::int64_t idPoi() const override { return idPoi_; }
    std::optional<std::string> pat_nombre() const override { return name_; }
    std::int64_t building() const override { return building_; }
    bool routable() const override { return routable_; }

    std::shared_ptr<platform::NTMarkerStyle> poiStyle() const override;
    std::shared_ptr<platform::NTMarkerStyle> poiSelectionStyle(std::int32_t priority) const override;

    // The normal marker's image: the first subcategory's icon, else the generic pictogram.
    const std::string& icon() const { return icon_; }

    // The normal style straight from the stored POI, for drawing many without copying each.
    static std::shared_ptr<platform::NTMarkerStyle> poiStyleOf(const _Poi& poi);

private:
    double lon_, lat_;
    std::int64_t level_, idPoi_, building_;
    std::optional<std::string> name_;
    bool routable_;
    std::int32_t priority_;
    std::string iconBase_;
    std::string icon_;
};

// An element point; as a place to visit its id is the element point's.
class PlcInMap final : public MapPoint {
public:
    // Call on the element point's context queue.
    explicit PlcInMap(const _Plc& plc);

    double lon() const override { return lon_; }
    double lat() const override { return lat_; }
    std::int64_t level() const override { return level_; }
    std::int64_t idPoi() const override { return idPlc_; }
    std::optional<std::string> pat_nombre() const override { return std::nullopt; }
    std::int64_t building() const override { return building_; }
    bool routable() const override { return true; }

    std::shared_ptr<platform::NTMarkerStyle> poiStyle() const override;
    // Always above every POI, whatever the priority asked.
    std::shared_ptr<platform::NTMarkerStyle> poiSelectionStyle(std::int32_t priority) const override;

private:
    double lon_, lat_;
    std::int64_t level_, idPlc_, building_;
    std::int32_t priority_;
    std::string normalImage_, selectedImage_;
};

}  // namespace palvexa
