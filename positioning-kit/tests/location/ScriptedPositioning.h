/*
 * Replaces the positioning managers, their provider and the building detector with objects that
 * count calls and keep the arguments a test may want to inspect. The provider hands out one fixed
 * indoor and one fixed outdoor manager and keeps the listener passed to it, so a test can feed
 * locations through that listener as a real manager would. The delegate turns callbacks into short
 * strings in one list, which makes their order across different kinds of callback easy to compare.
 * Nothing here calls back by itself: the test drives each step.
 */
#pragma once
// Scripted stand-ins for what the location manager drives, and a delegate that records what it
// tells its host.
#include <memory>
#include <string>
#include <vector>

#include "Location/BuildingDetection/OBNBuildingDetectorManager.h"
#include "Location/OBNLocationDelegate.h"
#include "Location/OBNLocationManager.h"
#include "Location/OBNPositioningManagerProvider.h"
#include "RealTime/OBNRealtimeUploadManager.h"

class ScriptedManager : public OBNPositioningManagerInterface {
public:
    void startPositioningWithLocationRequest(const std::shared_ptr<OBNLocationRequest>& request,
                                             const std::shared_ptr<OBNLocation>& estimate) override {
        // A second start without a stop still raises the count, so a test can tell a restart from
        // a manager that was left running; the flag alone reads true in both cases.
        ++starts;
        positioning = true;
        lastRequest = request;
        lastEstimate = estimate;
    }
    void stopPositioning() override {
        ++stops;
        positioning = false;
    }
    bool isPositioning() const override { return positioning; }

    int starts = 0;
    int stops = 0;
    bool positioning = false;
    std::shared_ptr<OBNLocationRequest> lastRequest;
    std::shared_ptr<OBNLocation> lastEstimate;
};

class ScriptedManagers : public OBNPositioningManagerProvider {
public:
    std::shared_ptr<OBNPositioningManagerInterface> indoorManager(
        const std::shared_ptr<OBNLocationListenerInterface>& newListener,
        const std::shared_ptr<OBNBeaconManager>&) override {
        // A null listener keeps the earlier one. Both getters write the same slot, so the latest
        // non-null listener wins, whichever manager was asked for.
        if (newListener) listener = newListener;
        return indoor;
    }
    std::shared_ptr<OBNPositioningManagerInterface> outdoorManager(
        const std::shared_ptr<OBNLocationListenerInterface>& newListener) override {
        if (newListener) listener = newListener;
        return outdoor;
    }
    void completeOutdoorLocationForRealtime(const std::shared_ptr<OBNLocation>& location) override {
        completed.push_back(location);
    }

    // Held by the concrete type, because the counters and last arguments are not reachable through
    // the interface that the getters return.
    std::shared_ptr<ScriptedManager> indoor = std::make_shared<ScriptedManager>();
    std::shared_ptr<ScriptedManager> outdoor = std::make_shared<ScriptedManager>();
    std::shared_ptr<OBNLocationListenerInterface> listener;
    std::vector<std::shared_ptr<OBNLocation>> completed;
};

class ScriptedDetector : public OBNBuildingDetectorManager {
public:
    void detectWithLocationRequest(const OBNLocationRequest&) override { ++detections; }
    void stopDetecting() override { ++stops; }
    void startRetrievingSensorInfoForIndoorOutdoorDetection() override { ++sensorStarts; }

    int detections = 0;
    int stops = 0;
    int sensorStarts = 0;
};

class RecordingDelegate : public OBNLocationDelegate {
public:
    void locationManagerDidUpdateLocation(OBNLocationManager&, const std::shared_ptr<OBNLocation>&) override {
        // The location itself is dropped; the list records that an update came and where it fell
        // among the others.
        events.push_back("location");
    }
    void locationManagerDidFailWithError(OBNLocationManager&, const platform::Error& error) override {
        // An error with code 5 is recorded as "error 5".
        events.push_back("error " + std::to_string(error.code));
    }
    void locationManagerDidUpdateState(OBNLocationManager&, std::int32_t state) override {
        events.push_back("state " + std::to_string(state));
    }
    std::vector<std::string> events;
};
