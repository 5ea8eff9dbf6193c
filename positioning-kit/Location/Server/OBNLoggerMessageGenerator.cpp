/*
 * Builds the protobuf messages that open a run from the location request, the building info and
 * the phone's state at the moment of the call. The request message is put together by smaller
 * generators for features, beacon filters, intervals and the device, and one overload wraps it in
 * an envelope with the device ID and two timestamps. The initial position and the configuration
 * each get their own envelope. The class keeps no state, so no call depends on an earlier one.
 */
#include "Location/Server/OBNLoggerMessageGenerator.h"

#include <algorithm>
#include <charconv>

#include "APIModels/OBNBuildingInfo.h"
#include "Location/Internal/Sensors/OBNPhoneStatusUtils.h"
#include "Location/OBNMOrbenaMessageCreator.h"
#include "Location/Server/OBNSimMessageBuilder.h"
#include "Location/Utils/OBNCustomFieldsReader.h"
#include "Model/OBNLocation.h"
#include "NetworkRest/OBNServices.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceState.h"

namespace {

// The whole text has to be a decimal number that fits 64 bits, or the result is 0: "12" gives 12
// and "-3" gives -3, while "12a", "+3" and the empty text all give 0. A caller cannot tell a real
// 0 from text that failed to parse.
std::int64_t integerOfText(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [rest, problem] = std::from_chars(text.data(), end, value);
    return problem == std::errc() && rest == end ? value : 0;
}

}  // namespace

OBNMOrbenaMessage OBNLoggerMessageGenerator::generateLocationRequestMessageWithRequest(
    const OBNLocationRequest& request, const std::string& modelID, const std::string& modelGenerationDate,
    OBNDate currentSessionDate) {
    OBNMOrbenaMessage message;
    const std::string device = OBNServices::deviceID();
    std::uint64_t mac = 0;
    // Takes the leading decimal digits and ignores the rest, unlike integerOfText: "12ab" gives
    // 12. With no leading digit, or a number too large for 64 bits, from_chars leaves the value
    // untouched, so it stays 0.
    std::from_chars(device.data(), device.data() + device.size(), mac);
    message.set_mac(mac);
    // The envelope is stamped with the time of this call, while the session timestamp is the date
    // the caller passes in, which may be earlier.
    message.set_timestamp(static_cast<std::uint64_t>(platform::clock().millisecondsSince1970()));
    message.set_timestampsession(static_cast<std::uint64_t>(OBNMillisecondsSince1970(currentSessionDate)));
    *message.mutable_locationrequest() =
        generateLocationRequestMessageWithRequest(request, modelID, modelGenerationDate);
    return message;
}

// Fills the bare request without an envelope; the overload above embeds the result. The generators
// return temporary vectors, so their elements can be moved into the repeated fields instead of
// copied.
OBNMLocationRequest OBNLoggerMessageGenerator::generateLocationRequestMessageWithRequest(
    const OBNLocationRequest& request, const std::string& modelID, const std::string& modelGenerationDate) {
    OBNMLocationRequest locationRequest;
    locationRequest.set_buildingidentifier(request.buildingID);
    locationRequest.set_provider(selectProviderMessageValueWithProvider(request.provider));
    for (auto& feature : generateFeaturesArrayMessageWithLocationRequest(request))
        *locationRequest.add_features() = std::move(feature);
    for (auto& filter : generateBeaconFiltersMessageFromFilters(request.beaconFilters))
        *locationRequest.add_beaconfilters() = std::move(filter);
    for (auto& interval : generateArrayOfIntervalMessages(request))
        *locationRequest.add_intervals() = std::move(interval);
    locationRequest.set_modelidentifier(modelID);
    locationRequest.set_modeltrainingdate(modelGenerationDate);
    // Fixed for each run: nothing in the request selects another motion mode.
    locationRequest.set_motionmode(rtls::common::BY_FOOT);
    *locationRequest.mutable_deviceconsumer() = generateDeviceConsumerMessage();
    return locationRequest;
}

// Zero maps to SUPPORT and any other number, negative ones included, to INPHONE.
OBNMProvider OBNLoggerMessageGenerator::selectProviderMessageValueWithProvider(std::int32_t provider) {
    return provider != 0 ? rtls::common::INPHONE : rtls::common::SUPPORT;
}

// Each feature is listed whether it is on or off, so a reader can tell "off" from "not reported".
// Dead reckoning and GPS come from the request; the others are read from the phone now, so two
// calls in one run can differ.
std::vector<OBNMFeature> OBNLoggerMessageGenerator::generateFeaturesArrayMessageWithLocationRequest(
    const OBNLocationRequest& request) {
    using Creator = OBNMOrbenaMessageCreator;
    return {
        Creator::createFeatureWithFeatureType(OBNMFeature::BLE, OBNPhoneStatusUtils::ble()),
        Creator::createFeatureWithFeatureType(OBNMFeature::GYRO, OBNPhoneStatusUtils::gyro()),
        Creator::createFeatureWithFeatureType(OBNMFeature::COMPASS, OBNPhoneStatusUtils::compass()),
        Creator::createFeatureWithFeatureType(OBNMFeature::DEAD_RECKONING, request.useDeadReckoning()),
        Creator::createFeatureWithFeatureType(OBNMFeature::ACTIVE_LOCATION_PROVIDER,
                                              OBNPhoneStatusUtils::activeLocationProvider()),
        Creator::createFeatureWithFeatureType(OBNMFeature::WIFI_SENSOR_STATE, OBNPhoneStatusUtils::wifiSensorState()),
        Creator::createFeatureWithFeatureType(OBNMFeature::WIFI_CONNECTED_TO_NETWORK,
                                              OBNPhoneStatusUtils::wifiConnectedToNetwork()),
        Creator::createFeatureWithFeatureType(OBNMFeature::POWER_SAVE, OBNPhoneStatusUtils::powerSave()),
        Creator::createFeatureWithFeatureType(OBNMFeature::GPS, request.useGps),
    };
}

// A missing filter list and an empty one both give an empty result. Only the UUID of a filter is
// carried over; two filters with the same UUID give two equal messages.
std::vector<OBNMBeaconFilter> OBNLoggerMessageGenerator::generateBeaconFiltersMessageFromFilters(
    const std::optional<std::vector<OBNBeaconFilter>>& filters) {
    std::vector<OBNMBeaconFilter> messages;
    if (!filters) return messages;
    for (const auto& filter : *filters) {
        OBNMBeaconFilter message;
        message.set_proximityuuid(filter.uuid);
        messages.push_back(std::move(message));
    }
    return messages;
}

// The result has three entries whatever the request holds: without outdoor options both outdoor
// intervals are sent as 0 rather than left out.
std::vector<OBNMInterval> OBNLoggerMessageGenerator::generateArrayOfIntervalMessages(
    const OBNLocationRequest& request) {
    const auto& outdoor = request.outdoorLocationOptions;
    return {
        generateIntervalMessageWithType(OBNMInterval::LOCATION_UPDATE, request.realtimeUpdateInterval()),
        generateIntervalMessageWithType(OBNMInterval::OUTDOOR_LOCATION_COMPUTE, outdoor ? outdoor->computeInterval : 0),
        generateIntervalMessageWithType(OBNMInterval::OUTDOOR_LOCATION_UPDATE, outdoor ? outdoor->updateInterval : 0),
    };
}

OBNMInterval OBNLoggerMessageGenerator::generateIntervalMessageWithType(OBNMInterval_IntervalType type,
                                                                        std::int64_t value) {
    OBNMInterval interval;
    interval.set_type(type);
    // The field is 32 bits wide and unsigned, so the value has to lie between 0 and 4294967295;
    // the cast keeps just the low 32 bits.
    interval.set_interval(static_cast<std::uint32_t>(value));
    return interval;
}

OBNMDeviceConsumer OBNLoggerMessageGenerator::generateDeviceConsumerMessage() {
    OBNMDeviceConsumer consumer;
    consumer.set_devicevendor(OBNServices::deviceModelName());
    consumer.set_osversion(platform::Device::current().systemVersion());
    consumer.set_sdkversion(OBNServices::SDKVersion());
    consumer.set_appidentifier(platform::Bundle::main().identifier());
    return consumer;
}

// A null location gives no envelope at all, which lets the caller skip the send instead of
// reporting a position at the origin.
std::optional<OBNMOrbenaMessage> OBNLoggerMessageGenerator::generateInitialPositionMessageWithEstimatedInitialLocation(
    const std::shared_ptr<OBNLocation>& location) {
    if (!location) return std::nullopt;
    OBNMOrbenaMessage message;
    *message.mutable_init() = generateInitPositionedMessage(*location);
    return message;
}

OBNMInitPositioned OBNLoggerMessageGenerator::generateInitPositionedMessage(const OBNLocation& location) {
    OBNMInitPositioned init;
    std::int64_t floor = location.position ? integerOfText(location.position->floorIdentifier) : 0;
    // The field is unsigned, so a negative floor is raised to 0 first: "-2" is sent as 0, where a
    // bare cast would give 18446744073709551614. A missing position or a floor that is not a
    // number also ends up as 0.
    init.set_floor(static_cast<std::uint64_t>(std::max<std::int64_t>(floor, 0)));
    // Coordinates and yaw are set just when the location has them; otherwise the fields stay
    // unset. Yaw is passed in radians.
    if (location.position && location.position->cartesianCoordinate) {
        init.set_x(static_cast<float>(location.position->cartesianCoordinate->x));
        init.set_y(static_cast<float>(location.position->cartesianCoordinate->y));
    }
    if (location.cartesianBearing) init.set_yaw(static_cast<float>(location.cartesianBearing->radians()));
    init.set_yawconf(true);
    init.set_radius(location.accuracy);
    return init;
}

OBNMOrbenaMessage OBNLoggerMessageGenerator::generateConfigRequestMessageWithBuildingInfo(
    const OBNInternalBuildingInfo& info, bool useBarometer) {
    // Borrowed from info and possibly null. The floor reader below takes the pointer itself,
    // whereas the flag readers need a real object.
    const OBNBuilding* building = info.building.get();
    // Without a building every flag reads as on.
    const OBNBuilding none;
    // Binds without copying, so the empty building has to be a named local that outlives the
    // readers below.
    const OBNBuilding& fields = building ? *building : none;
    // GPS, its default floor and the BLE floor classifier follow the building's custom fields,
    // with floor 0 when none can be read. The barometer follows the caller, and Wi-Fi off and BLE
    // on are fixed here.
    return OBNSimMessageBuilder(OBNMOrbenaMessage())
        .useGps(OBNCustomFieldsReader::readCFUseGpsWithBuilding(fields))
        .gpsDefaultFloorId(
            OBNCustomFieldsReader::readCFGpsDefaultFloorIdWithBuilding(building, info.floors).value_or(0))
        .useBleFloorClassifier(OBNCustomFieldsReader::readCFUseBleFloorClassifierWithBuilding(fields))
        .useBarometer(useBarometer)
        .useWifi(false)
        .useBLE(true)
        .buildConfigMessage();
}
