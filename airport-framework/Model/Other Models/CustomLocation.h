#pragma once
// A point the map shows, selects and routes to like a stored POI without being airport data: the
// saved parking spot (id -2) or a position shared by link (id -1). Selected on the map, it is drawn
// in the marker layer under its id.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Route/PointInMap.h"
#include "platform/map/NTStyles.h"
#include "platform/network/URLComponents.h"
#include "platform/ui/Image.h"

namespace palvexa {

class _Airport;
namespace Form {
struct Position;
}

class CustomLocation final : public MapPoint {
public:
    enum class Kind { parkingArea, sharedLocation };

    static constexpr std::int64_t kSharedLocationId = -1;
    static constexpr std::int64_t kParkingId = -2;
    // Building and level of a shared position whose ids the named airport does not know.
    static constexpr std::int64_t kNoPlace = -1;

    // A shared position from a link's query items: "lon" and "lat" finite degrees in range, "bid"
    // and "lid" decimal integers, "tsd" optional (the first item of each name counts). None
    // otherwise.
    static std::optional<CustomLocation> withParams(const std::vector<platform::URLQueryItem>& items);
    // The parking spot from the parking form's texts (spot, notes) and place.
    static CustomLocation withValues(const std::vector<std::optional<std::string>>& texts,
                                     const Form::Position& position);

    // The same point with building and level set to kNoPlace unless the airport has that building
    // and, in it, that level: a link's ids are never taken on trust.
    CustomLocation placedIn(const _Airport* airport) const;

    double lon() const override { return lon_; }
    double lat() const override { return lat_; }
    std::int64_t level() const override { return level_; }
    std::int64_t idPoi() const override { return idPoi_; }
    std::optional<std::string> pat_nombre() const override { return pat_nombre_; }
    std::int64_t building() const override { return building_; }
    bool routable() const override { return true; }

    Kind kind() const { return kind_; }
    std::optional<double> timeStampDate() const { return timeStampDate_; }
    std::optional<std::string> locationTitle() const { return locationTitle_; }
    std::optional<std::string> locationDetailTitle() const { return locationDetailTitle_; }
    platform::ui::ImageRef icon() const;
    platform::ui::ImageRef selectedIcon() const;

    // The marker: 30 points for a shared position, 0 (not drawn) for the parking spot until selected.
    std::shared_ptr<platform::NTMarkerStyle> poiStyle() const override;
    std::shared_ptr<platform::NTMarkerStyle> poiSelectionStyle(std::int32_t priority) const override;

private:
    CustomLocation() = default;

    double lon_ = 0;
    double lat_ = 0;
    std::int64_t level_ = 0;
    std::int64_t idPoi_ = 0;
    std::optional<std::string> pat_nombre_;
    std::int64_t building_ = 0;
    std::optional<double> timeStampDate_;
    std::optional<std::string> locationTitle_;
    std::optional<std::string> locationDetailTitle_;
    Kind kind_ = Kind::sharedLocation;
};

}  // namespace palvexa
