// The GPS detector on virtual time: accuracy filter, outdoor reports that keep GPS on, and the
// building whose outline holds the fix even when another building's centre is nearer.
#include <cmath>

#include "DebugTool/OBNConsole.h"
#include "DetectionRecorder.h"
#include "Location/BuildingDetection/OBNGPSBasedBuildingDetector.h"
#include "SensorTestSupport.h"

namespace {

// The tests keep every point on this one latitude, so distances run purely east and west and a
// case can be checked on a single axis of metres.
constexpr double kLatitude = 40.4;
constexpr double kLongitude = -3.7;

// Metres east of the reference point, as longitude.
double eastOf(double metres) { return kLongitude + metres / (111320.0 * std::cos(kLatitude * M_PI / 180.0)); }

// The centre is given in metres east and both dimensions equal `side`, so the outline reaches side
// / 2 each way: "kiosk" at -30 with side 20 covers -40 to -20, and "hall" at 40 with side 100
// covers -10 to 90.
std::shared_ptr<OBNBuilding> squareBuilding(const std::string& identifier, double centreEastMetres, double side) {
    return std::make_shared<OBNBuilding>(identifier, std::nullopt, std::nullopt, std::nullopt, std::nullopt, identifier,
                                         OBNCoordinate2D{kLatitude, eastOf(centreEastMetres)}, std::nullopt,
                                         OBNDimensions(side, side), nullptr, nullptr, nullptr);
}

platform::Location fixAt(double eastMetres, double accuracy) {
    platform::Location fix;
    fix.coordinate = {kLatitude, eastOf(eastMetres)};
    fix.horizontalAccuracy = accuracy;
    return fix;
}

// Drives the detector through the shared location hardware: `feed` publishes a fix and drains the
// queued work, after which `recorder` holds what the delegate was told and `console` the lines
// printed. Expectations placed before the drain would see stale state.
class GpsDetectorTest : public SensorTest {
protected:
    GpsDetectorTest() {
        // The sink captures `this`, so it must not outlive the fixture; the destructor takes it
        // out while `console` still exists.
        OBNConsole::setSink([this](const std::string& line) { console.push_back(line); });
        // "kiosk" is 30 m west of the fix and 20 m wide; "hall" is 40 m east and 100 m wide, so
        // the fix lies in the hall although the kiosk's centre is nearer.
        detector = std::make_shared<OBNGPSBasedBuildingDetector>(std::vector<std::shared_ptr<OBNBuilding>>{
            squareBuilding("kiosk", -30.0, 20.0), squareBuilding("hall", 40.0, 100.0)});
        detector->setDelegate(recorder);
        // The limit is inclusive: the test below has a fix of accuracy 35 dropped and one of
        // exactly 20 accepted.
        request.outdoorLocationOptions->setMinimumOutdoorLocationAccuracy(20);
    }
    ~GpsDetectorTest() override { OBNConsole::setSink(nullptr); }

    void feed(const platform::Location& fix) {
        platform::LocationHardware::shared().updateLocations({fix});
        drain();
    }
    // Asks the platform manager two levels below the detector, so it shows whether updates are
    // really running and not just what the detector believes.
    bool gpsRunning() const { return detector->frequencyGpsManager->gpsManager->isUpdatingLocation(); }

    std::vector<std::string> console;
    std::shared_ptr<DetectionRecorder> recorder = std::make_shared<DetectionRecorder>();
    std::shared_ptr<OBNGPSBasedBuildingDetector> detector;
    OBNLocationRequest request;
};

TEST_F(GpsDetectorTest, ReportsOutdoorUntilAFixFallsInAnOutlineThenStops) {
    detector->detectWithLocationRequest(request);
    drain();
    ASSERT_TRUE(gpsRunning());

    feed(fixAt(0.0, 35.0));  // worse than the 20 m asked for
    EXPECT_TRUE(recorder->detections.empty());
    // The console line proves the fix arrived and was filtered; an empty recorder alone would look
    // the same if the fix had never been delivered.
    EXPECT_NE(std::find(console.begin(), console.end(),
                        "Orbena >> Outdoor position discarded for not meeting the minimum required precision. It "
                        "wont be used to detect current building."),
              console.end());

    // 500 m west is outside both outlines, so the report is outdoor, and GPS has to stay on to
    // notice a later entry.
    feed(fixAt(-500.0, 20.0));
    EXPECT_EQ(recorder->detections, std::vector<DetectionRecorder::Detection>{kOutdoor});
    EXPECT_TRUE(gpsRunning());

    // The fix at 0 lies inside the hall (-10 to 90) and 20 m short of the kiosk's east edge,
    // although the centres are 40 m and 30 m away.
    feed(fixAt(0.0, 5.0));
    EXPECT_EQ(recorder->detections.back(), indoorIn("hall"));
    EXPECT_FALSE(gpsRunning());
    EXPECT_EQ(detector->candidateBoundingBoxes.size(), 2u);
    EXPECT_EQ(console.back(), "Orbena >>> Detected environment with GPS: indoor");
}

TEST_F(GpsDetectorTest, OutlinesAreTestedNearestCentreFirst) {
    // Turns a null result into "none", so a miss can be compared as text like a hit.
    auto found = [this](double eastMetres) {
        auto building = detector->buildingContaining({kLatitude, eastOf(eastMetres)});
        return building ? building->identifier.value_or("") : "none";
    };
    EXPECT_EQ(found(-30.0), "kiosk");
    // One metre inside the kiosk's east edge at -20; the -60 case below is 20 m beyond its west
    // edge at -40.
    EXPECT_EQ(found(-21.0), "kiosk");
    EXPECT_EQ(found(0.0), "hall");
    EXPECT_EQ(found(-60.0), "none");
    EXPECT_EQ(OBNGPSBasedBuildingDetector({}).buildingContaining({kLatitude, kLongitude}), nullptr);
}

TEST_F(GpsDetectorTest, ALocationFailureOrARefusedPermissionStopsAndIsReported) {
    detector->detectWithLocationRequest(request);
    drain();
    platform::LocationHardware::shared().failLocation(
        platform::Error(platform::kLocationErrorDomain, platform::LocationErrorCode::locationUnknown));
    drain();
    ASSERT_EQ(recorder->errors.size(), 1u);
    EXPECT_EQ(recorder->errors[0].code, 0);
    EXPECT_FALSE(gpsRunning());

    // The same detector is started again after the failure, and permission is withdrawn before the
    // queue is drained, so the refusal meets a request still in progress.
    detector->detectWithLocationRequest(request);
    platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::denied);
    drain();
    // A lower bound, because the test does not fix how many errors one refusal produces.
    EXPECT_GE(recorder->errors.size(), 2u);
    EXPECT_FALSE(gpsRunning());
}

}  // namespace
