// The envelopes of a run: the start envelopes, the metadata read from them, the packages handed
// to the engine and the locations made from its answers.
#include <gtest/gtest.h>

#include "APIModels/OBNBuildingInfo.h"
#include "Location/Internal/Log/OBNLoggerMetadataGenerator.h"
#include "Location/Server/OBNLoggerMessageGenerator.h"
#include "Location/Server/OBNServerDispatcher.h"
#include "Location/Server/OBNUDPPackageManager.h"
#include "Model/OBNLocation.h"
#include "NetworkRest/OBNDeviceIdentity.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ManualExecutor.h"

namespace {

// Checks the messages of a run piece by piece, without a network or an engine. The generator turns
// a request, a building or an estimated position into an envelope, the metadata generator turns
// the request envelope into JSON, and the package manager stamps envelopes and queues them as
// packages. The last step goes the other way, from a positioning answer to a location. The small
// builders at the top supply a building whose floors and custom fields decide the configuration.
std::shared_ptr<OBNFloor> floorAt(const std::string& identifier, std::int64_t level) {
    auto floor = std::make_shared<OBNFloor>();
    floor->identifier = identifier;
    floor->floor = level;
    return floor;
}

// Two floors share level 0, so the result shows which of them is picked as the default: 12 is the
// later one, 11 the earlier one.
OBNInternalBuildingInfo buildingInfo(std::optional<OBNCustomFields> fields) {
    OBNInternalBuildingInfo info;
    info.building = std::make_shared<OBNBuilding>();
    info.building->identifier = "7";
    info.building->customFields = std::move(fields);
    info.floors = {floorAt("10", -1), floorAt("11", 0), floorAt("12", 0), floorAt("13", 1)};
    return info;
}

// The executor supplies the virtual clock, so a test that sets the time can compare the stamps
// exactly.
class Envelopes : public ::testing::Test {
protected:
    platform::ManualExecutor executor;
};

}  // namespace

TEST_F(Envelopes, LocationRequestEnvelopeDescribesTheRequestAndItsMetadataNamesEveryValue) {
    OBNLocationRequest request;
    request.buildingID = "7";
    request.useGps = true;
    request.setRealtimeUpdateInterval(5);
    request.outdoorLocationOptions->computeInterval = 2000;
    request.outdoorLocationOptions->updateInterval = 3000;
    request.beaconFilters = std::vector<OBNBeaconFilter>{OBNBeaconFilter("f7826da6-4fa2-4e98-8024-bc5b71e0893e")};
    // The quarter second shows that milliseconds survive the conversion: 1,700,000,000.25 s
    // becomes 1,700,000,000,250 ms. A quarter is exact in binary, so no rounding blurs the check.
    OBNDate session = OBNDateFromSecondsSince1970(1'700'000'000.25);
    OBNMOrbenaMessage envelope =
        OBNLoggerMessageGenerator::generateLocationRequestMessageWithRequest(request, "55", "2024-01-02", session);

    EXPECT_EQ(envelope.mac(), OBNDeviceIdentity::codedIdentifier());
    EXPECT_EQ(envelope.timestampsession(), 1'700'000'000'250u);
    const auto& sent = envelope.locationrequest();
    EXPECT_EQ(sent.buildingidentifier(), "7");
    EXPECT_EQ(sent.provider(), rtls::common::INPHONE);
    ASSERT_EQ(sent.features_size(), 9);
    // The features are a list whose order counts: the checks below, on the envelope and on the
    // metadata, pick them by index. Index 3 is feature 11 (dead reckoning) and index 8 is feature
    // 21 (GPS). A feature inserted in the middle would shift the later ones.
    const std::vector<int> order = {1, 2, 3, 11, 12, 24, 16, 17, 21};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(sent.features(i).feature(), order[static_cast<size_t>(i)]);
    EXPECT_FALSE(sent.features(3).active());  // no dead reckoning
    EXPECT_TRUE(sent.features(8).active());   // GPS
    // The three values differ, so a swap would show: first the realtime interval, then the outdoor
    // compute interval, then the outdoor update interval.
    ASSERT_EQ(sent.intervals_size(), 3);
    EXPECT_EQ(sent.intervals(0).interval(), 5u);
    EXPECT_EQ(sent.intervals(1).interval(), 2000u);
    EXPECT_EQ(sent.intervals(2).interval(), 3000u);
    EXPECT_EQ(sent.modelidentifier(), "55");
    EXPECT_EQ(sent.modeltrainingdate(), "2024-01-02");
    EXPECT_EQ(sent.deviceconsumer().appidentifier(), platform::Bundle::main().identifier());

    // The metadata is derived from the envelope alone. The device and session stamps become text,
    // whereas intervals and flags keep their JSON types.
    auto metadata = OBNLoggerMetadataGenerator::parseMessageToDictWithMessage(envelope);
    EXPECT_EQ(metadata["device_id"], std::to_string(envelope.mac()));
    EXPECT_EQ(metadata["timestamp_session"], "1700000000250");
    const auto& described = metadata["metadata"]["locationRequest"];
    EXPECT_EQ(described["provider"], "INPHONE");
    EXPECT_EQ(described["motionMode"], "BY_FOOT");
    EXPECT_EQ(described["features"][4], (nlohmann::json{{"ACTIVE_LOCATION_PROVIDER", "HIGH_ACCURACY"}}));
    EXPECT_EQ(described["features"][8], (nlohmann::json{{"GPS", true}}));
    EXPECT_EQ(described["intervals"][1], (nlohmann::json{{"OUTDOOR_LOCATION_COMPUTE", 2000}}));
    EXPECT_EQ(described["beaconFilters"][0]["proximityUuid"], "f7826da6-4fa2-4e98-8024-bc5b71e0893e");
    // The JSON comparison distinguishes types: this option is written as the number 0, while the
    // battery saver below is the boolean false, and the two are not interchangeable.
    EXPECT_EQ(described["outdoorParams"]["useGeofencesInBuildingSelector"], 0);
    EXPECT_EQ(described["batterySaver"], false);

    // The provider 0 is the support provider; no filters give an empty list.
    request.provider = 0;
    request.beaconFilters.reset();
    auto support = OBNLoggerMessageGenerator::generateLocationRequestMessageWithRequest(request, "", "", session);
    EXPECT_EQ(support.locationrequest().provider(), rtls::common::SUPPORT);
    EXPECT_EQ(support.locationrequest().beaconfilters_size(), 0);
}

TEST_F(Envelopes, MetadataNamesFeaturesItDoesNotDescribe) {
    OBNMOrbenaMessage envelope;
    auto* request = envelope.mutable_locationrequest();
    // Two different gaps are covered. This feature exists in the enum but has no description, so
    // it gets the unsupported name; 99 and the provider 42 are not in the enum and get the
    // unrecognized name. Neither feature is dropped, so the list keeps its length.
    request->add_features()->set_feature(OBNMFeature::DOZE);
    request->add_features()->set_feature(static_cast<OBNMFeature_Features>(99));
    request->set_provider(static_cast<OBNMProvider>(42));
    auto metadata = OBNLoggerMetadataGenerator::parseMessageToDictWithMessage(envelope)["metadata"]["locationRequest"];
    EXPECT_EQ(metadata["features"][0], (nlohmann::json{{"UNSUPPORTED_FEATURE", false}}));
    EXPECT_EQ(metadata["features"][1], (nlohmann::json{{"GBP_UNRECOGNIZED_ENUMERATOR_VALUE", false}}));
    EXPECT_EQ(metadata["provider"], "GBP_UNRECOGNIZED_ENUMERATOR_VALUE");
}

// Absent custom fields leave GPS and the floor classifier on. Barometer and BLE are on and wifi is
// off in each case, whatever the fields say.
TEST_F(Envelopes, ConfigurationFollowsTheBuildingsCustomFields) {
    struct Case {
        std::optional<OBNCustomFields> fields;
        bool useGps;
        bool useBleFloorClassifier;
        std::uint32_t gpsDefaultFloor;
    };
    // Only the word "false", in whatever case, turns a flag off: "FALSE" and "False" do, while
    // "no" leaves the classifier on. A default floor is taken when the building has it, as with
    // 13; 99 is not among the floors, so the choice falls back to 12.
    const std::vector<Case> cases = {
        {std::nullopt, true, true, 12},  // the last floor at level 0
        {OBNCustomFields{{"use_gps", "FALSE"}, {"use_ble_floor_classifier", "no"}, {"gps_default_floor_id", "13"}},
         false, true, 13},
        {OBNCustomFields{{"use_ble_floor_classifier", "False"}, {"gps_default_floor_id", "99"}}, true, false, 12},
    };
    for (const auto& c : cases) {
        auto envelope =
            OBNLoggerMessageGenerator::generateConfigRequestMessageWithBuildingInfo(buildingInfo(c.fields), true);
        const auto& config = envelope.config();
        EXPECT_EQ(config.usegps(), c.useGps);
        EXPECT_EQ(config.useblefloorclassifier(), c.useBleFloorClassifier);
        EXPECT_EQ(config.gpsdefaultfloorid(), c.gpsDefaultFloor);
        EXPECT_TRUE(config.usebarometer());
        EXPECT_TRUE(config.useble());
        EXPECT_FALSE(config.usewifi());
        // The generator leaves the device identifier unset; it is stamped when the package manager
        // queues the envelope.
        EXPECT_EQ(envelope.mac(), 0u);
    }
    // With no floor at level 0 the first one listed is used, here 21 at level 2.
    auto noLevelZero = buildingInfo(std::nullopt);
    noLevelZero.floors = {floorAt("21", 2), floorAt("22", 3)};
    EXPECT_EQ(OBNLoggerMessageGenerator::generateConfigRequestMessageWithBuildingInfo(noLevelZero, false)
                  .config()
                  .gpsdefaultfloorid(),
              21u);
}

// A null estimate gives no envelope at all, which is how a run without an initial position is
// expressed. The envelope's floor is unsigned, so floor "-1" is sent as 0, while "2" stays 2.
TEST_F(Envelopes, InitialPositionTakesTheEstimateWithNegativeFloorsAtZero) {
    EXPECT_FALSE(OBNLoggerMessageGenerator::generateInitialPositionMessageWithEstimatedInitialLocation(nullptr));
    for (const auto& [floor, expected] : std::vector<std::pair<std::string, std::uint64_t>>{{"-1", 0}, {"2", 2}}) {
        auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{}, "7", floor,
                                                OBNCartesianCoordinate::coordinateWithX(4.5, 6.25));
        // The yaw is taken from the fourth argument, 1.5, and not from the 0.0 before it; the
        // sixth, 3.0, becomes the radius.
        auto estimate = std::make_shared<OBNLocation>(0.0, point, 0.0f, 1.5f, 1, 3.0f, "phone");
        auto envelope = OBNLoggerMessageGenerator::generateInitialPositionMessageWithEstimatedInitialLocation(estimate);
        ASSERT_TRUE(envelope && envelope->has_init());
        EXPECT_EQ(envelope->init().floor(), expected);
        EXPECT_FLOAT_EQ(envelope->init().x(), 4.5f);
        EXPECT_FLOAT_EQ(envelope->init().y(), 6.25f);
        EXPECT_FLOAT_EQ(envelope->init().yaw(), 1.5f);
        EXPECT_FLOAT_EQ(envelope->init().radius(), 3.0f);
        EXPECT_TRUE(envelope->init().yawconf());
    }
}

namespace {

// Plays the part that fills in sensor data. Setting the pressure creates the set inside the
// message, and the kept dates show how often the manager asked for data.
struct SetFiller : OBNUDPPackageManagerProtocol {
    void completeDataInMessage(OBNMOrbenaMessage& message, OBNDate since) override {
        message.mutable_set()->mutable_barometer()->set_pressure(1013.0f);
        sinceDates.push_back(since);
    }
    std::vector<OBNDate> sinceDates;
};

}  // namespace

TEST_F(Envelopes, PackagesAreStampedCarryTheBuildingAndAreTrimmedOnceSent) {
    OBNUDPPackageManager manager;
    auto filler = std::make_shared<SetFiller>();
    manager.delegate = filler;
    manager.buildingIdentifier = "42";
    executor.clock().setSecondsSince1970(1'700'000'100.0);

    OBNMOrbenaMessage config;
    config.mutable_config();
    // The envelope is changed in place, so it has to be a variable that the caller keeps. The
    // clock's 1,700,000,100 s appears as 1,700,000,100,000 ms, and the building "42" as the number
    // 42.
    auto sentConfig = manager.addCreatedPackageToQueueWithMessage(config, 0);
    // The caller's envelope itself is stamped, so later recordings show it as sent.
    EXPECT_EQ(config.mac(), OBNDeviceIdentity::codedIdentifier());
    EXPECT_EQ(config.timestamp(), 1'700'000'100'000u);
    EXPECT_EQ(config.buildingid(), 42u);
    EXPECT_EQ(sentConfig->tag, 0);

    // Unlike the configuration, this package starts without a caller's envelope: the manager
    // creates the message and has the delegate fill it once, then stamps and queues it under tag
    // 1.
    auto set = manager.addCreatedPackageToQueueWithUpdatedInfoSince(OBNDateFromSecondsSince1970(1'700'000'099.0), 1);
    ASSERT_EQ(filler->sinceDates.size(), 1u);
    EXPECT_TRUE(set->message.has_set());
    EXPECT_FLOAT_EQ(set->message.set().barometer().pressure(), 1013.0f);
    EXPECT_EQ(set->message.buildingid(), 42u);
    EXPECT_EQ(set->time, 1'700'000'100'000);
    OBNMOrbenaMessage parsed;
    // The package's bytes have to parse back as an envelope, and its stated length has to equal
    // their number.
    ASSERT_TRUE(parsed.ParseFromString(set->data()));
    EXPECT_EQ(set->dataLength(), set->data().size());
    EXPECT_EQ(manager.obnUDPPackage->tag, 1);

    EXPECT_EQ(manager.udpPackages.size(), 2u);
    // Removing tag 0 takes the sent configuration out of the queue and leaves the package with tag
    // 1, which is still waiting.
    manager.removePackageFromTag(0);
    ASSERT_EQ(manager.udpPackages.size(), 1u);
    EXPECT_EQ(manager.udpPackages.front()->tag, 1);

    // A building identifier that does not parse as a number gives building 0, and the package is
    // still created.
    manager.buildingIdentifier = "not a number";
    EXPECT_EQ(manager.addCreatedPackageToQueueWithUpdatedInfoSince(OBNDate(), 2)->message.buildingid(), 0u);
}

TEST_F(Envelopes, PositioningAnswersBecomeLocationsWithTheLevelAsWholeUnsignedText) {
    OBNRPositioning positioning;
    // 2 to the power of 40 does not fit in 32 bits, so the expected "1099511627776" fails if the
    // level is narrowed or written as a floating-point number on its way to text.
    positioning.set_level(1ull << 40);
    positioning.mutable_pose()->set_x(12.5f);
    positioning.mutable_pose()->set_y(-3.0f);
    positioning.mutable_pose()->set_yaw(0.75f);
    positioning.set_converged(true);
    positioning.set_radius(2.5f);
    auto location = OBNServerDispatcher::parseLocationFromPositioningMessage(positioning, 1'700'000'000'123);
    EXPECT_EQ(location->position->floorIdentifier, "1099511627776");
    EXPECT_DOUBLE_EQ(location->timestamp, 1'700'000'000'123.0);
    EXPECT_DOUBLE_EQ(location->position->cartesianCoordinate->x, 12.5);
    EXPECT_DOUBLE_EQ(location->position->cartesianCoordinate->y, -3.0);
    // The pose's yaw ends up in the cartesian bearing in radians; the other bearing stays at zero.
    EXPECT_FLOAT_EQ(location->cartesianBearing->radians(), 0.75f);
    EXPECT_FLOAT_EQ(location->bearing->degrees(), 0.0f);
    EXPECT_EQ(location->quality, 1);
    EXPECT_EQ(location->bearingQuality, 0);
    EXPECT_FLOAT_EQ(location->accuracy, 2.5f);
    EXPECT_TRUE(location->provider.empty());

    // The same message is used again with the two flags reversed, which shows that `quality`
    // follows `converged` and `bearingQuality` follows `yawconverged`, each on its own. Level 0
    // has to come out as "0" and not as empty text.
    positioning.set_level(0);
    positioning.set_converged(false);
    positioning.set_yawconverged(true);
    location = OBNServerDispatcher::parseLocationFromPositioningMessage(positioning, 0);
    EXPECT_EQ(location->position->floorIdentifier, "0");
    EXPECT_EQ(location->quality, 0);
    EXPECT_EQ(location->bearingQuality, 1);
}
