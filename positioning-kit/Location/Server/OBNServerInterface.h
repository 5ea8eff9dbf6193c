#pragma once
// What the dispatcher needs of a positioning server: bring the building's model up to date, start
// and stop the engine.
#include <cstdint>
#include <optional>
#include <string>

#include "protobuf/Positioning/OBNPositioningMessages.h"

class OBNIndoorBuilding;
class OBNInternalBuildingInfo;

class OBNServerInterface {
public:
    virtual ~OBNServerInterface() = default;
    // Reports configuration statuses to the delegate (see OBNPhoneServerDelegate).
    virtual void configureForBuilding(const OBNIndoorBuilding& building,
                                      const std::optional<std::string>& modelGenerationDate) = 0;
    // Sends the start envelopes, which gain their mac, timestamp and building as sent.
    virtual bool startReportingLocationWithBuildingInfo(const OBNInternalBuildingInfo& info,
                                                        OBNMOrbenaMessage& configMessage,
                                                        std::optional<OBNMOrbenaMessage>& initPositionMessage) = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual std::string serverDescription() const = 0;
    virtual std::int64_t serverType() const = 0;
};
