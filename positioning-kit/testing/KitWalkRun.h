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
#include "Replay.h"
#include "SensorWalkRecording.h"
#include "WalkSimulator.h"
#include "platform/foundation/Error.h"

namespace sensorwalk {

// What drives the sensors on the main queue's clock: a simulated walk or a recorded stream.
class WalkPlayback {
public:
    virtual ~WalkPlayback() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual double elapsed() const = 0;  // seconds since start
    virtual double duration() const = 0;
};

std::shared_ptr<WalkPlayback> playbackOf(std::shared_ptr<const RawSensorWalk> walk, const std::string& proximityUuid);
// Plays the recording from the moment of start; it cannot be called back once started.
std::shared_ptr<WalkPlayback> playbackOf(platform::SensorRecording recording);

struct KitWalkInput {
    fixture::CloudDataset dataset;  // what the loopback cloud serves
    std::shared_ptr<WalkPlayback> playback;
    std::string proximityUuid;     // of the building's beacons, handed to the kit as a beacon filter
    std::vector<TruthLine> truth;  // in time order; may be empty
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

// Where the walker was each second of a simulated walk.
std::vector<TruthLine> truthOf(const RawSensorWalk& walk);

// The sample building served from its model folder, which must exist while this runs, and a
// raw-sensor walk of `seconds` through it.
KitWalkInput sampleKitWalkInput(const SampleBuilding& building, std::uint32_t seconds);
// The same with a raw-sensor walk made with `options`.
KitWalkInput sampleKitWalkInput(const SampleBuilding& building, const RawWalkOptions& options);

// The engine-only session of that same walk, with motion readings as `motion` says and no initial
// position, as the kit starts.
SimulatedWalk sampleWalkSession(const SampleBuilding& building, std::uint32_t seconds, RawWalkMotion motion);

// Runs the whole walk. Throws std::runtime_error when the kit cannot be configured with the cloud.
KitWalkResult runKitWalk(const KitWalkInput& input);

// Where something put the walker at a walk second.
struct TrackPoint {
    double walkSecond = 0.0;
    std::int64_t floorId = 0;
    double x = 0.0;  // the model's metres
    double y = 0.0;
};

// Scores the points from `settleSeconds` after the first one against the latest truth line at or
// before each; nothing scored gives zeros.
KitWalkScore scoreTrack(const std::vector<TrackPoint>& track, const std::vector<TruthLine>& truth,
                        double settleSeconds);

// The positioning answers of an engine-only replay as a track.
std::vector<TrackPoint> trackOf(const std::vector<ReplayAnswer>& answers);

// The kit's indoor locations heard while the walker was outside a building's outline.
struct OutsideFixes {
    std::size_t count = 0;
    double farthest = 0.0;  // metres from the outline of the farthest walker position among them
    std::size_t wrongFloor = 0;
};

// Counts them against the latest truth line at or before each location; the outline is the
// rectangle from (0, 0) to (width, length) in the model's metres.
OutsideFixes indoorFixesOutside(const KitWalkResult& result, const std::vector<TruthLine>& truth, double width,
                                double length);

// Scores the kit's indoor locations in `building` as a track.
KitWalkScore scoreKitWalk(const KitWalkResult& result, const std::vector<TruthLine>& truth, const std::string& building,
                          double settleSeconds);

}  // namespace sensorwalk
