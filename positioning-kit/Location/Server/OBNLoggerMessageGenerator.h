/*
 * Declares a stateless set of static builders, split between whole envelopes ready to send or
 * record and the parts they are made of. Building info and locations are only forward declared, so
 * code that includes this header needs their full headers just when it looks inside them.
 */
#pragma once
// The start envelopes of a run: the location request (for the recording and its metadata), the
// optional initial position and the configuration (both also sent to the engine).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Location/OBNLocationRequest.h"
#include "Model/OBNDate.h"
#include "protobuf/Positioning/OBNPositioningMessages.h"

class OBNInternalBuildingInfo;
class OBNLocation;

class OBNLoggerMessageGenerator {
public:
    // Envelope form: it adds the device ID, the current time and the session date around the
    // request that the three-argument overload builds. The session date is what tells the two
    // overloads apart.
    static OBNMOrbenaMessage generateLocationRequestMessageWithRequest(const OBNLocationRequest& request,
                                                                       const std::string& modelID,
                                                                       const std::string& modelGenerationDate,
                                                                       OBNDate currentSessionDate);
    // Empty when the location is null, so check the result before sending it.
    static std::optional<OBNMOrbenaMessage> generateInitialPositionMessageWithEstimatedInitialLocation(
        const std::shared_ptr<OBNLocation>& location);
    // Tolerates info without a building; the barometer flag is the caller's choice and is not read
    // from the building.
    static OBNMOrbenaMessage generateConfigRequestMessageWithBuildingInfo(const OBNInternalBuildingInfo& info,
                                                                          bool useBarometer);

    // Bare request without envelope or timestamps.
    static OBNMLocationRequest generateLocationRequestMessageWithRequest(const OBNLocationRequest& request,
                                                                         const std::string& modelID,
                                                                         const std::string& modelGenerationDate);
    static OBNMProvider selectProviderMessageValueWithProvider(std::int32_t provider);
    static std::vector<OBNMFeature> generateFeaturesArrayMessageWithLocationRequest(const OBNLocationRequest& request);
    static std::vector<OBNMBeaconFilter> generateBeaconFiltersMessageFromFilters(
        const std::optional<std::vector<OBNBeaconFilter>>& filters);
    static std::vector<OBNMInterval> generateArrayOfIntervalMessages(const OBNLocationRequest& request);
    // The value is narrowed to 32 unsigned bits.
    static OBNMInterval generateIntervalMessageWithType(OBNMInterval_IntervalType type, std::int64_t value);
    static OBNMDeviceConsumer generateDeviceConsumerMessage();
    static OBNMInitPositioned generateInitPositionedMessage(const OBNLocation& location);
};
