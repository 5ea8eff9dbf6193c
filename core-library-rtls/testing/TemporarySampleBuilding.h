#pragma once

#include <filesystem>
#include <string>

#include "SampleBuilding.h"

// A sample building written into a fresh folder under the system's temporary folder and removed with
// the object, so tests, benchmarks and the demo never leave model folders behind.
class TemporarySampleBuilding {
public:
    explicit TemporarySampleBuilding(const SampleBuildingOptions& options = SampleBuildingOptions::small(),
                                     const std::string& label = "sample");
    ~TemporarySampleBuilding();
    TemporarySampleBuilding(const TemporarySampleBuilding&) = delete;
    TemporarySampleBuilding& operator=(const TemporarySampleBuilding&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    const SampleBuilding& building() const { return building_; }

private:
    std::filesystem::path folder_;
    SampleBuilding building_;
};
