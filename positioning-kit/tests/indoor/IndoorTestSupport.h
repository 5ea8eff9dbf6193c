#pragma once
// What the indoor and fake manager tests share: a listener that keeps everything it hears, and
// the sample building with its raw-sensor walk, served by the loopback kit cloud.
#include <memory>
#include <string>
#include <vector>

#include "FixtureServer.h"
#include "Location/OBNLocationListener.h"
#include "RawSensorWalk.h"
#include "SampleBuildingDataset.h"
#include "TemporarySampleBuilding.h"

class RecordingListener : public OBNLocationListenerInterface {
public:
    void onLocationChanged(const std::shared_ptr<OBNLocation>& location) override {
        locations.push_back(location);
        events.push_back("location " + location->provider);
    }
    void onStatusChanged(std::int32_t state) override { events.push_back("state " + std::to_string(state)); }
    void onError(const platform::Error& error) override {
        errors.push_back(error);
        events.push_back("error " + std::to_string(error.code));
    }

    std::vector<std::string> events;
    std::vector<std::shared_ptr<OBNLocation>> locations;
    std::vector<platform::Error> errors;
};

// The model folder stays while the tests run: the cloud serves it.
struct IndoorSample {
    explicit IndoorSample(std::uint32_t seconds) : folder(SampleBuildingOptions::small(), "kit-indoor") {
        RawWalkOptions options;
        options.seconds = seconds;
        walk = std::make_shared<const RawSensorWalk>(simulateRawSensorWalk(folder.building(), options));
        dataset = fixture::makeSampleBuildingDataset(folder.building());
    }
    TemporarySampleBuilding folder;
    std::shared_ptr<const RawSensorWalk> walk;
    fixture::CloudDataset dataset;
};

inline fixture::FixtureServer::Options servingOptions(const IndoorSample& sample) {
    fixture::FixtureServer::Options options;
    options.dataset = sample.dataset;
    return options;
}
