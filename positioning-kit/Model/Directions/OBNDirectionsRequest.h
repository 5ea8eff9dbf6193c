#pragma once
// A directions request: origin, destination and the route options ("accessible",
// "minimizeFloorChanges", "initialBearing" as numbers; the building's floors, which the
// directions manager adds to the copy it hands to the route calculator).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/OBNFloor.h"
#include "Model/OBNNumber.h"
#include "Model/OBNPoint.h"

class OBNLocation;

using OBNFloorList = std::vector<std::shared_ptr<OBNFloor>>;

class OBNDirectionsRequest {
public:
    static constexpr const char* kAccessibleKey = "accessible";
    static constexpr const char* kMinimizeFloorChangesKey = "minimizeFloorChanges";
    static constexpr const char* kInitialBearingKey = "initialBearing";

    OBNDirectionsRequest() = default;
    OBNDirectionsRequest(std::shared_ptr<OBNPoint> origin, std::shared_ptr<OBNPoint> destination)
        : OBNDirectionsRequest(0, std::move(origin), std::move(destination), {}) {}
    OBNDirectionsRequest(int64_t requestID, std::shared_ptr<OBNPoint> origin, std::shared_ptr<OBNPoint> destination,
                         std::map<std::string, OBNNumber> options, std::optional<OBNFloorList> floors = std::nullopt)
        : requestID(requestID),
          origin(std::move(origin)),
          destination(std::move(destination)),
          options(std::move(options)),
          floors(std::move(floors)) {}
    // From the user's location: its position is the origin and its cartesian bearing the initial bearing.
    OBNDirectionsRequest(int64_t requestID, const OBNLocation& location, std::shared_ptr<OBNPoint> destination,
                         std::map<std::string, OBNNumber> options);

    bool minimizeFloorChanges() const { return option(kMinimizeFloorChangesKey).boolValue(); }
    void setMinimizeFloorChanges(bool minimize) { options[kMinimizeFloorChangesKey] = OBNNumber(minimize); }
    // 1 accessible links only, 2 the not-accessible selection, any other value all links.
    int64_t accessibility() const { return option(kAccessibleKey).longLongValue(); }
    void setAccessibility(int32_t accessibility) {
        options[kAccessibleKey] = OBNNumber(static_cast<long long>(accessibility));
    }
    void setAccessible(bool accessible) { setAccessibility(accessible ? 1 : 0); }
    float initialBearing() const { return option(kInitialBearingKey).floatValue(); }

    int64_t requestID = 0;
    std::shared_ptr<OBNPoint> origin;
    std::shared_ptr<OBNPoint> destination;
    std::map<std::string, OBNNumber> options;
    // The "floors" option.
    std::optional<OBNFloorList> floors;
    bool isComputing = false;

private:
    OBNNumber option(const std::string& key) const {
        auto found = options.find(key);
        return found == options.end() ? OBNNumber() : found->second;
    }
};
