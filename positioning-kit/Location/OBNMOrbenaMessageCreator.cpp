/*
 * Wraps each phone status report in layers, feature into status into timestamped envelope, and
 * hands the result to the delegate at once. Battery reports fill the status directly, while
 * network reports go through the feature helpers. The static helpers keep no state, so they also
 * work without a creator.
 */
#include "Location/OBNMOrbenaMessageCreator.h"

#include "platform/foundation/Clock.h"

// The delegate is locked first and held for the whole call, so it cannot vanish between building
// and delivery. A level of -100 goes out as 4294967196.
void OBNMOrbenaMessageCreator::onBatteryLevelChanged(std::int32_t level) {
    auto target = delegate.lock();
    if (!target) return;
    OBNMStatus status;
    // The wire field is unsigned; an unavailable level (-100) keeps its two's-complement bits.
    status.mutable_batterylevel()->set_level(static_cast<std::uint32_t>(level));
    target->messageCreated(createMessageWithStatus(status));
}

// One report makes two envelopes, the Wi-Fi flag first and then the network name, each with its
// own timestamp.
void OBNMOrbenaMessageCreator::onNetworkReachabilityChanged(bool reachableViaWiFi, const std::string& activeNetwork) {
    auto target = delegate.lock();
    if (!target) return;
    target->messageCreated(createMessageWithFeatureType(OBNMFeature::WIFI_CONNECTED_TO_NETWORK, reachableViaWiFi));
    target->messageCreated(createMessageWithFeatureType(OBNMFeature::ACTIVE_NETWORK, activeNetwork));
}

OBNMFeature OBNMOrbenaMessageCreator::createFeatureWithFeatureType(OBNMFeature_Features type,
                                                                   const std::string& sValue) {
    OBNMFeature feature;
    feature.set_feature(type);
    feature.set_svalue(sValue);
    return feature;
}

// A bare char pointer would convert to bool before std::string, which is why the class also has
// const char* overloads.
OBNMFeature OBNMOrbenaMessageCreator::createFeatureWithFeatureType(OBNMFeature_Features type, bool active) {
    OBNMFeature feature;
    feature.set_feature(type);
    feature.set_active(active);
    return feature;
}

OBNMStatus OBNMOrbenaMessageCreator::createStatusWithFeature(const OBNMFeature& feature) {
    OBNMStatus status;
    *status.mutable_feature() = feature;
    return status;
}

OBNMOrbenaMessage OBNMOrbenaMessageCreator::createMessageWithStatus(const OBNMStatus& status) {
    OBNMOrbenaMessage message;
    message.set_timestamp(static_cast<std::uint64_t>(platform::clock().millisecondsSince1970()));
    *message.mutable_status() = status;
    return message;
}

OBNMOrbenaMessage OBNMOrbenaMessageCreator::createMessageWithFeatureType(OBNMFeature_Features type,
                                                                         const std::string& sValue) {
    return createMessageWithStatus(createStatusWithFeature(createFeatureWithFeatureType(type, sValue)));
}

OBNMOrbenaMessage OBNMOrbenaMessageCreator::createMessageWithFeatureType(OBNMFeature_Features type, bool active) {
    return createMessageWithStatus(createStatusWithFeature(createFeatureWithFeatureType(type, active)));
}
