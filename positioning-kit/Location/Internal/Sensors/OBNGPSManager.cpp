/*
 * Keeps the latest GPS fix and heading in the shared sensor buffer and copies them into outgoing
 * positioning messages. Platform callbacks fill the buffer, and completeDataInMessage reads it
 * when a message is built. Starting for a building creates the converter that maps geographic
 * coordinates to building metres. Without that converter or a fix, the message is left untouched,
 * so nothing is written before start or after stop.
 */
#include "Location/Internal/Sensors/OBNGPSManager.h"

#include <cmath>

#include "DebugTool/OBNConsole.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "Location/Internal/Sensors/OBNSensorsBuffer.h"

std::shared_ptr<OBNGPSManager> OBNGPSManager::initWithCLLocationManager(
    std::shared_ptr<platform::LocationManager> manager) {
    auto gps = std::make_shared<OBNGPSManager>();
    gps->clLocationManager = std::move(manager);
    // The delegate can be set only after make_shared, because a pointer to this object must
    // already exist.
    if (gps->clLocationManager) gps->clLocationManager->setDelegate(gps);
    return gps;
}

bool OBNGPSManager::startReportingGPSLocationForBuilding(const std::shared_ptr<OBNBuilding>& building) {
    if (!building || !clLocationManager) return false;
    // The converter is built from this building's size, centre and rotation, so starting for
    // another building replaces it.
    coordinateConverter =
        std::make_shared<OBNCoordinateConverter>(building->dimensions(), building->center(), building->rotation);
    clLocationManager->startUpdatingLocation();
    clLocationManager->startUpdatingHeading();
    return true;
}

bool OBNGPSManager::stopReportingGPSLocation() {
    if (!clLocationManager) return false;
    clLocationManager->stopUpdatingLocation();
    clLocationManager->stopUpdatingHeading();
    // Dropping the converter is what stops messages from being filled, although the last reading
    // stays in the buffer.
    coordinateConverter.reset();
    return true;
}

void OBNGPSManager::didUpdateLocations(platform::LocationManager&, const std::vector<platform::Location>& locations) {
    if (locations.empty()) return;
    auto& buffer = OBNSensorsBuffer::sharedBuffer();
    // A new reading replaces the old one instead of changing it, so a holder of the earlier
    // pointer keeps a consistent fix and heading.
    auto reading = std::make_shared<OBNGpsData>();
    // The platform orders a batch from oldest to newest, so the last entry is the current fix.
    reading->location = locations.back();
    // Fixes and headings arrive separately, so each callback carries the other's latest value
    // over.
    if (buffer.gpsReading) reading->heading = buffer.gpsReading->heading;
    buffer.gpsReading = std::move(reading);
}

void OBNGPSManager::didUpdateHeading(platform::LocationManager&, const platform::Heading& heading) {
    auto& buffer = OBNSensorsBuffer::sharedBuffer();
    auto reading = std::make_shared<OBNGpsData>();
    // The location may still be empty here if a heading arrives before the first fix.
    if (buffer.gpsReading) reading->location = buffer.gpsReading->location;
    reading->heading = heading;
    buffer.gpsReading = std::move(reading);
}

void OBNGPSManager::didFailWithError(platform::LocationManager&, const platform::Error& error) {
    OBNConsole::write("GPS MANAGER ERROR: " + error.localizedDescription());
}

bool OBNGPSManager::shouldUpdateLastLocationTimestamp() const {
    const auto& reading = OBNSensorsBuffer::sharedBuffer().gpsReading;
    if (!reading || !reading->location) return false;
    double age = platform::clock().secondsSince1970() - reading->location->timestamp;
    // The absolute value also limits fixes stamped in the future: 12 s old or 12 s ahead counts as
    // fresh, 30 s either way does not.
    return std::fabs(age) < kFreshFixSeconds;
}

void OBNGPSManager::completeDataInMessage(OBNMOrbenaMessage* message) const {
    // Copying the shared pointer keeps this reading alive while fix refers into it, even if a
    // callback replaces the buffer's entry.
    const auto reading = OBNSensorsBuffer::sharedBuffer().gpsReading;
    if (!reading || !reading->location || !coordinateConverter) return;
    const platform::Location& fix = *reading->location;
    const double magneticHeading = reading->heading ? reading->heading->magneticHeading : 0.0;
    const double headingAccuracy = reading->heading ? reading->heading->headingAccuracy : 0.0;

    OBNMLocation* gnss = message->mutable_set()->mutable_gnsslocation();
    OBNMEarthLocation* earth = gnss->mutable_earthlocation();
    earth->set_latitude(static_cast<float>(fix.coordinate.latitude));
    earth->set_longitude(static_cast<float>(fix.coordinate.longitude));
    earth->set_accuracy(static_cast<float>(fix.horizontalAccuracy));
    earth->set_bearing(static_cast<float>(magneticHeading));
    earth->set_bearingaccuracy(static_cast<float>(headingAccuracy));
    earth->set_speed(static_cast<float>(fix.speed));
    earth->set_altitude(fix.altitude);
    earth->set_verticalaccuracy(static_cast<float>(fix.verticalAccuracy));
    // A fix 10 s old is sent with the current time, while one 45 s old keeps its own, so the
    // receiver can tell it is stale.
    const double stampSeconds =
        shouldUpdateLastLocationTimestamp() ? platform::clock().secondsSince1970() : fix.timestamp;
    earth->set_timestamp(
        static_cast<std::uint64_t>(OBNMillisecondsSince1970(OBNDateFromSecondsSince1970(stampSeconds))));

    auto cartesian = coordinateConverter->toCartesianCoordinate({fix.coordinate.latitude, fix.coordinate.longitude});
    OBNMPose* pose = gnss->mutable_pose();
    pose->set_x(static_cast<float>(cartesian->x));
    // The y axis is flipped to count from the opposite edge: with a height of 80 m, a converted y
    // of 30 becomes 50.
    pose->set_y(static_cast<float>(coordinateConverter->getDimensions()->height - cartesian->y));
    // A heading of -1 marks an invalid one and gives yaw 0. A missing heading was set to 0.0
    // above, so it takes the other branch and is converted as a bearing of 0 degrees.
    if (magneticHeading == -1.0) {
        pose->set_yaw(0.0f);
    } else {
        pose->set_yaw(coordinateConverter->convertBearingToCartesianAngle(*OBNAngle::initWithDegrees(magneticHeading))
                          ->radians());
    }
}
