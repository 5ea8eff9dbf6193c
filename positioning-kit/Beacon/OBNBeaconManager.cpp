/*
 * Runs beacon ranging through the GPS manager and passes each ranging report to the sensor buffer,
 * the tracked beacons, two notifications and an optional handler. Starting and stopping go through
 * setState, which ranges or stops the default and custom regions, while a filter change during a
 * run adjusts the custom ones alone. Later, completeDataInMessage combines the buffered reports
 * with the tracked beacons into one message. The manager must be owned by a shared_ptr, because it
 * hands out weak pointers to itself.
 */
#include "Beacon/OBNBeaconManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "Beacon/OBNBeaconHelper.h"
#include "DebugTool/OBNConsole.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "Location/Internal/Sensors/OBNSensorsBuffer.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

struct DefaultRegion {
    const char* uuid;
    const char* identifier;
};

// The kit's own beacons first (also kept as `estimoteRegion`).
constexpr DefaultRegion kDefaultRegions[] = {
    {"4F52B3E1-96AC-4D27-8B5E-0C19F7A2D615", "com.orbena.beacon"},
    {"CBB18CB9-BE2C-4680-B6AB-2F2D94BF341B", "com.drovaine.beacon"},
    {"F7826DA6-4FA2-4E98-8024-BC5B71E0893E", "com.kontakt.beacon"},
};

// The lambda takes an unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold.
std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

platform::Value beaconValue(const platform::Beacon& beacon) {
    return platform::Value::Dictionary{{"uuid", beacon.uuid},
                                       {"major", static_cast<std::int64_t>(beacon.major)},
                                       {"minor", static_cast<std::int64_t>(beacon.minor)},
                                       {"rssi", static_cast<std::int64_t>(beacon.rssi)},
                                       {"proximity", static_cast<std::int64_t>(beacon.proximity)},
                                       {"accuracy", beacon.accuracy}};
}

}  // namespace

// Shared ownership matters here: on an object not held by a shared_ptr, weak_from_this() is empty,
// so the handler's lock() would fail and no beacon count would reach the delegate.
std::shared_ptr<OBNBeaconManager> OBNBeaconManager::make() { return std::make_shared<OBNBeaconManager>(); }

// The GPS manager's delegate is not set here, since weak_from_this() is still empty during
// construction; it is set when reporting starts.
OBNBeaconManager::OBNBeaconManager() : frequencyGpsManager(OBNConfigurableFrecuencyGpsManager::make()) {
    frequencyGpsManager->setDistanceFilter(platform::kDistanceFilterNone);
}

// Calling this during a run changes the custom filters and nothing else: the new request is
// ignored.
void OBNBeaconManager::startReportingBeaconMeasuresWithLocationRequest(
    const OBNLocationRequest& request, const std::vector<OBNBeaconFilter>& customFilters) {
    // Before a run this only prepares the region list; setState(Running) starts ranging it.
    setCustomBeaconFilters(customFilters);
    if (isRunning()) return;
    frequencyGpsManager->setDelegate(weak_from_this());
    // An authorization error is reported to the delegate, but the start goes on.
    if (auto error = frequencyGpsManager->verifyLocationManagerAuthorization()) beaconManagerDidFailWithError(*error);
    configureToWorkInBackground(request);
    // The handler is stored in this object, so capturing a shared_ptr would form a cycle and keep
    // the manager alive.
    std::weak_ptr<OBNBeaconManager> weak = weak_from_this();
    startReportingBeaconMeasuresWithHandler([weak](const platform::BeaconRegion&,
                                                   const std::vector<platform::Beacon>& heard,
                                                   const std::vector<std::shared_ptr<OBNBeacon>>&, OBNDate) {
        auto self = weak.lock();
        if (!self) return;
        if (auto target = self->delegate.lock()) target->beaconManager(*self, static_cast<std::int32_t>(heard.size()));
    });
}

// Location updates start only when the request has outdoor options and the GPS manager accepts the
// background accuracy.
void OBNBeaconManager::configureToWorkInBackground(const OBNLocationRequest& request) {
    const auto& options = request.outdoorLocationOptions;
    if (!options) return;
    if (frequencyGpsManager->configureToWorkInBackgroundWithAccuracy(options->backgroundAccuracy)) {
        frequencyGpsManager->startUpdatingLocationWithComputeInterval(options->computeInterval);
    }
}

// Unlike the variant with a location request, this has no running check: a call during a run
// enters Running again and replaces the handler.
void OBNBeaconManager::startReportingBeaconMeasuresWithHandler(MeasuresHandler handler) {
    start();
    beaconMeasuresHandler = std::move(handler);
}

void OBNBeaconManager::stopReportingBeaconMeasures() {
    stop();
    beaconMeasuresHandler = nullptr;
}

void OBNBeaconManager::start() {
    setState(Running);
    // Forgetting the sent numbers makes a new run send each UUID again with the first reading of
    // its beacon.
    macList.clear();
}

// The tracked beacons and the sensor buffer are left as they are; the run's sent numbers, handler,
// filters and GPS delegate are dropped.
void OBNBeaconManager::stop() {
    macList.clear();
    setState(Stopped);
    // By now setState has stopped the custom regions, and since the manager is no longer running
    // this just empties the filter and region lists.
    setCustomBeaconFilters({});
    frequencyGpsManager->setDelegate({});
}

// There is no check for an unchanged state, so entering Running twice asks for ranging twice.
void OBNBeaconManager::setState(std::int64_t newState) {
    // Set before anything else, because rebuildCustomRegions starts ranging only if isRunning()
    // already holds.
    state = newState;
    if (newState == Running) {
        // Cleared first so that repeated starts do not pile up copies of the default regions.
        beaconRegions.clear();
        for (const auto& region : kDefaultRegions) beaconRegions.emplace_back(region.uuid, region.identifier);
        estimoteRegion = beaconRegions.front();
        for (const auto& region : beaconRegions) frequencyGpsManager->startRangingBeaconsInRegion(region);
        rebuildCustomRegions();
    } else if (newState == Stopped) {
        for (const auto& region : beaconRegions) frequencyGpsManager->stopRangingBeaconsInRegion(region);
        for (const auto& region : customBeaconRegions) frequencyGpsManager->stopRangingBeaconsInRegion(region);
        // The default regions are filled on the first start and kept after a stop, so an empty
        // list means no run has begun and there are no location updates to end.
        if (!beaconRegions.empty()) frequencyGpsManager->stopUpdatingLocation();
        beaconMeasuresHandler = nullptr;
    }
}

void OBNBeaconManager::setCustomBeaconFilters(const std::vector<OBNBeaconFilter>& filters) {
    customBeaconFilters.clear();
    for (const auto& filter : filters) {
        // The first of equal filters stays in place: A, B, A becomes A, B.
        if (std::find(customBeaconFilters.begin(), customBeaconFilters.end(), filter) == customBeaconFilters.end()) {
            customBeaconFilters.push_back(filter);
        }
    }
    rebuildCustomRegions();
}

// Replaces the custom regions and, during a run, brings ranging in line with the new list. If the
// old regions were A and B and the new ones are B and C, A is stopped, then B and C are started.
void OBNBeaconManager::rebuildCustomRegions() {
    std::vector<platform::BeaconRegion> previous = std::move(customBeaconRegions);
    customBeaconRegions.clear();
    for (const auto& filter : customBeaconFilters) {
        if (!filter.isValid()) {
            OBNConsole::write("Filter : " + filter.description() + " is not valid");
            continue;
        }
        customBeaconRegions.emplace_back(filter.uuid, filter.identifier);  // the region upper-cases it
    }
    // Outside a run only the list changes; setState does the starting and stopping.
    if (!isRunning()) return;
    // Regions a new filter list drops stop ranging, unless a region of the same identifier stays.
    auto kept = [this](const platform::BeaconRegion& region) {
        return std::find(customBeaconRegions.begin(), customBeaconRegions.end(), region) != customBeaconRegions.end() ||
               std::find(beaconRegions.begin(), beaconRegions.end(), region) != beaconRegions.end();
    };
    for (const auto& region : previous) {
        if (!kept(region)) frequencyGpsManager->stopRangingBeaconsInRegion(region);
    }
    for (const auto& region : customBeaconRegions) frequencyGpsManager->startRangingBeaconsInRegion(region);
}

// Needs a non-null message. The `ble` field is set even without readings, then holding just the
// timestamp. The buffer is read but not emptied; that is left to removeBleReadingsData.
void OBNBeaconManager::completeDataInMessage(OBNMOrbenaMessage* message, OBNDate infoSinceDate) {
    OBNMRadioReadingSet ble;
    // The set carries the start of its time window, not the time of writing.
    ble.set_timestamp(static_cast<std::uint64_t>(OBNMillisecondsSince1970(infoSinceDate)));
    const auto readings = OBNBeaconHelper::beaconInfoArrayWithLastUpdatedDataSince(
        infoSinceDate, OBNSensorsBuffer::sharedBuffer().bleReadings, beacons);
    for (const auto& reading : readings) {
        OBNMRadioReading* radio = ble.add_readings();
        const std::int64_t number = OBNBeaconNumber(reading.beacon);
        radio->set_mac(static_cast<std::uint64_t>(number));
        radio->set_rssi(static_cast<std::int32_t>(reading.beaconValue));
        // The UUID goes out once per beacon number and run.
        if (macList.insert(number).second) radio->set_layout(upperCased(reading.beacon.uuid));
    }
    *message->mutable_set()->mutable_ble() = std::move(ble);
}

// The buffer is shared, so reports not yet written to a message are lost to later readers too.
void OBNBeaconManager::removeBleReadingsData() { OBNSensorsBuffer::sharedBuffer().bleReadings.clear(); }

void OBNBeaconManager::beaconManagerDidFailWithError(const platform::Error& error) {
    // Errors are dropped once the delegate is gone.
    if (auto target = delegate.lock()) target->beaconManager(*this, error);
}

// RSSIs of −60, −80 and 0 give (0.4 + 0.2) ÷ 2 = 0.3.
float OBNBeaconManager::qualityOfSignal(const std::vector<platform::Beacon>& heard) {
    float sum = 0.0f;
    int count = 0;
    for (const auto& beacon : heard) {
        // A silent beacon has to be skipped, because its RSSI of 0 would otherwise score a perfect
        // 1.0.
        if (beacon.rssi == 0) continue;
        sum += (100.0f - static_cast<float>(std::abs(beacon.rssi))) / 100.0f;
        ++count;
    }
    return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

// The tracked beacons are updated before the handler runs, so the list it receives already
// includes this report and any beacon heard for the first time.
void OBNBeaconManager::didRangeBeacons(platform::LocationManager&, const std::vector<platform::Beacon>& heard,
                                       const platform::BeaconRegion& region) {
    OBNSensorsBuffer::sharedBuffer().addBleReading(
        std::make_shared<const OBNBleData>(OBNBleData{heard, OBNCurrentDate()}));
    recordReport(heard);
    postMeasured(heard, region);
    if (beaconMeasuresHandler) beaconMeasuresHandler(region, heard, beacons, OBNCurrentDate());
    postSignalStrength(heard);
}

// Silent beacons are recorded as well. The index passed along is the beacon's position in
// `beacons`, which stays stable because new beacons are appended at the end.
void OBNBeaconManager::recordReport(const std::vector<platform::Beacon>& heard) {
    for (const auto& beacon : heard) {
        auto tracked = std::find_if(beacons.begin(), beacons.end(),
                                    [&beacon](const auto& candidate) { return candidate->containsBeacon(beacon); });
        if (tracked == beacons.end()) {
            beacons.push_back(std::make_shared<OBNBeacon>(beacon));
            // push_back may reallocate and invalidate the iterator, so it is taken again.
            tracked = beacons.end() - 1;
        }
        (*tracked)->didReceivedRssi(beacon, static_cast<std::uint64_t>(tracked - beacons.begin()));
    }
}

// Silent beacons are left out, so the "beacons" array can be empty; the notification is posted
// regardless.
void OBNBeaconManager::postMeasured(const std::vector<platform::Beacon>& heard, const platform::BeaconRegion& region) {
    platform::Value::Array withSignal;
    for (const auto& beacon : heard) {
        if (beacon.rssi != 0) withSignal.push_back(beaconValue(beacon));
    }
    platform::NotificationCenter::defaultCenter().post(
        OBNBeaconMeasuredNotification, this,
        {{"beaconRegion", platform::Value::Dictionary{{"uuid", region.uuid}, {"identifier", region.identifier}}},
         {"beacons", std::move(withSignal)},
         {"timestamp", platform::clock().secondsSince1970()}});
}

// The total includes silent beacons: for RSSIs of −60, −80 and 0 it posts 3 heard and 2 with a
// signal.
void OBNBeaconManager::postSignalStrength(const std::vector<platform::Beacon>& heard) {
    auto withSignal = std::count_if(heard.begin(), heard.end(), [](const auto& beacon) { return beacon.rssi != 0; });
    platform::NotificationCenter::defaultCenter().post(
        OBNBeaconManagerBeaconSignalStrengh, this,
        {{"numberOfBeacons", static_cast<std::int64_t>(heard.size())},
         {"numberOfBEaconsWithNonNilRSSI", static_cast<std::int64_t>(withSignal)},
         {"qualityOfSignal", static_cast<double>(qualityOfSignal(heard))}});
}

// Only errors are acted on; a newly granted authorization does not start or restart ranging here.
void OBNBeaconManager::didChangeAuthorization(platform::LocationManager& manager) {
    if (auto error = coreLocationAuthHelper.verifyLocationManagerAuthorization(&manager)) {
        beaconManagerDidFailWithError(*error);
    }
}
