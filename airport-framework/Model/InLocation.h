#pragma once
// The product's own position value, its JSON form (route fixtures store lists of it) and the
// location permission as the screens see it.
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace palvexa {

struct InLocation {
    enum class Status { outdoor = 0, inside = 1, indoor = 2 };

    double lon = 0;
    double lat = 0;
    bool isIndoor = false;
    std::optional<std::int64_t> buildingID{};  // product building id
    std::optional<std::int64_t> floorLevel{};  // product level id, not a floor number
    std::optional<bool> indoorLocHighQuality{};
    std::optional<double> accurancy{};  // metres
    Status status = Status::outdoor;

    // None for any raw value but 0, 1 and 2.
    static std::optional<Status> statusFromRaw(std::int64_t rawValue);

    // The four optional fields are written only when present.
    nlohmann::json toJson() const;
    // "lon", "lat", "isIndoor" and "status" are required; throws DecodingError otherwise.
    static InLocation fromJson(const nlohmann::json& json);

    bool operator==(const InLocation&) const = default;
};

enum class LocationStatus { notRequest, denied, available };

}  // namespace palvexa
