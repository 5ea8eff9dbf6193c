#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Messages.pb.h"
#include "SampleBuilding.h"
#include "engine/BuildingModel.h"
#include "engine/BuildingModelAssembly.h"
#include "engine/InfoThread.h"

// A sample building written to a temporary folder and loaded, removed with the object.
class SampleModel {
public:
    explicit SampleModel(const SampleBuildingOptions& options = SampleBuildingOptions::small(),
                         const std::string& name = "model") {
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("palvexa-engine-filter-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        building = writeSampleBuilding((folder / name).string(), options);
    }
    ~SampleModel() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    SampleModel(const SampleModel&) = delete;
    SampleModel& operator=(const SampleModel&) = delete;

    std::unique_ptr<BuildingModel> load() const {
        return assembleBuildingModel(BuildingConfig(building.modelPath, building.floorPaths, 0));
    }

    std::filesystem::path folder;
    SampleBuilding building;
};

// A suite sharing one loaded sample building, registered as building 0 for the per-thread tables.
class SampleModelSuite : public testing::Test {
protected:
    static void SetUpTestSuite() {
        sample = new SampleModel();
        model = sample->load().release();
        buildingsInfo()[0] = BuildingInfo{3, static_cast<std::int32_t>(model->wifiClassifier.featureIndex.size()),
                                          static_cast<std::int32_t>(model->bleClassifier.featureIndex.size())};
    }
    static void TearDownTestSuite() {
        clearInfoThreads();
        delete model;
        delete sample;
        model = nullptr;
        sample = nullptr;
    }

    static inline SampleModel* sample = nullptr;
    static inline BuildingModel* model = nullptr;
};

// A set envelope at `time` (ms) with one BLE scan of the given (identifier, rssi) readings.
inline rtls::inputMessages::OrbenaMessage bleSet(std::uint64_t time,
                                                 std::initializer_list<std::pair<std::uint64_t, int>> readings) {
    rtls::inputMessages::OrbenaMessage envelope;
    envelope.set_timestamp(time);
    auto& ble = *envelope.mutable_set()->mutable_ble();
    ble.set_timestamp(time);
    for (const auto& [identifier, rssi] : readings) {
        auto& reading = *ble.add_readings();
        reading.set_mac(identifier);
        reading.set_rssi(rssi);
    }
    return envelope;
}
