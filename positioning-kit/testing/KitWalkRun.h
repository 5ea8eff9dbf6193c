#pragma once
// The kit end to end on virtual time: the loopback cloud serves a building, the location manager
// starts as a product starts it (no building, GPS and the location cache on, the beacon-scan
// building detector, realtime every 1800 s) and a raw-sensor walk drives the platform's sensors.
// What the delegate hears is kept and scored against the walk's truth.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudDataset.h"
#include "Model/OBNLocation.h"
#include "RawSensorWalk.h"
#include "platform/foundation/Error.h"

namespace sensorwalk {

struct KitWalkInput {
    fixture::CloudDataset dataset;  // what the loopback cloud serves
    std::shared_ptr<const RawSensorWalk> walk;
    std::string proximityUuid;  // of the building's beacons, handed to the kit as a beacon filter
};

// One location the delegate received, at the walk time it arrived.
struct HeardLocation {
    double walkSecond = 0.0;
    std::shared_ptr<OBNLocation> location;
};

struct KitWalkResult {
    std::vector<std::int32_t> states;
    std::vector<platform::Error> errors;
    std::vector<HeardLocation> locations;
    std::optional<double> detectedAt;                // walk seconds to indoor positioning
    std::optional<double> firstIndoorAt;             // walk seconds to the first indoor location
    std::optional<std::string> firstIndoorBuilding;  // the building of that location
};

// How well the indoor locations followed the walk.
struct KitWalkScore {
    std::size_t scored = 0;
    double medianError = 0.0;  // metres
    double error95 = 0.0;
    double rightFloorShare = 0.0;
};

// The sample building served from its model folder, which must exist while this runs, and a
// raw-sensor walk of `seconds` through it.
KitWalkInput sampleKitWalkInput(const SampleBuilding& building, std::uint32_t seconds);

// Runs the whole walk. Throws std::runtime_error when the kit cannot be configured with the cloud.
KitWalkResult runKitWalk(const KitWalkInput& input);

// Scores the indoor locations in `building` that arrived `settleSeconds` after the first one;
// nothing scored gives zeros.
KitWalkScore scoreKitWalk(const KitWalkResult& result, const RawSensorWalk& walk, const std::string& building,
                          double settleSeconds);

}  // namespace sensorwalk
