/*
 * Keeps what a building detector reports in the order of arrival, so a test can compare whole
 * sequences and check which object reported.
 */
#pragma once
// Records what a building detector tells its delegate.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Location/BuildingDetection/OBNBuildingDetectorInterface.h"

struct DetectionRecorder : OBNBuildingDetectorDelegate {
    using Detection = std::pair<std::int64_t, std::optional<std::string>>;

    void buildingDetector(OBNBuildingDetectorInterface& detector, std::int64_t environment,
                          const std::optional<std::string>& building) override {
        detections.emplace_back(environment, building);
        senders.push_back(&detector);
    }
    void buildingDetector(OBNBuildingDetectorInterface& detector, const platform::Error& error) override {
        errors.push_back(error);
        senders.push_back(&detector);
    }

    std::vector<Detection> detections;
    std::vector<platform::Error> errors;
    // Gets one entry per call, detection or error alike, so its indexes match those of
    // `detections` only while no error has come in. The pointers serve for comparing identity and
    // own nothing.
    std::vector<const OBNBuildingDetectorInterface*> senders;
};

inline const DetectionRecorder::Detection kOutdoor{kOBNEnvironmentOutdoor, std::nullopt};
inline DetectionRecorder::Detection indoorIn(const std::string& building) { return {kOBNEnvironmentIndoor, building}; }
