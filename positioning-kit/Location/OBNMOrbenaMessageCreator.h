#pragma once
// Turns the phone status listener's reports into status envelopes for the engine bridge.
#include <memory>
#include <string>

#include "Location/Internal/Sensors/OBNPhoneStatusSubscriber.h"
#include "protobuf/Positioning/OBNPositioningMessages.h"

class OBNMessageCreatorDelegate {
public:
    virtual ~OBNMessageCreatorDelegate() = default;
    virtual void messageCreated(const OBNMOrbenaMessage& message) = 0;
};

class OBNMOrbenaMessageCreator : public OBNPhoneStatusSubscriber {
public:
    void onBatteryLevelChanged(std::int32_t level) override;
    void onNetworkReachabilityChanged(bool reachableViaWiFi, const std::string& activeNetwork) override;

    static OBNMFeature createFeatureWithFeatureType(OBNMFeature_Features type, const std::string& sValue);
    static OBNMFeature createFeatureWithFeatureType(OBNMFeature_Features type, bool active);
    // A text literal is a text value, not an on/off one.
    static OBNMFeature createFeatureWithFeatureType(OBNMFeature_Features type, const char* sValue) {
        return createFeatureWithFeatureType(type, std::string(sValue));
    }
    static OBNMStatus createStatusWithFeature(const OBNMFeature& feature);
    // An envelope stamped with the current time, carrying only the status.
    static OBNMOrbenaMessage createMessageWithStatus(const OBNMStatus& status);
    static OBNMOrbenaMessage createMessageWithFeatureType(OBNMFeature_Features type, const std::string& sValue);
    static OBNMOrbenaMessage createMessageWithFeatureType(OBNMFeature_Features type, bool active);
    static OBNMOrbenaMessage createMessageWithFeatureType(OBNMFeature_Features type, const char* sValue) {
        return createMessageWithFeatureType(type, std::string(sValue));
    }

    // Held weakly: a creator outliving its run builds nothing.
    std::weak_ptr<OBNMessageCreatorDelegate> delegate;
};
