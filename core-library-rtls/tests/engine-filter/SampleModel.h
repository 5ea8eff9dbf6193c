#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Messages.pb.h"
#include "TemporarySampleBuilding.h"
#include "engine/model/BuildingModel.h"
#include "engine/model/BuildingModelAssembly.h"
#include "engine/filter/InfoThread.h"

// A sample building written to a temporary folder and loaded, removed with the object.
class SampleModel {
public:
    explicit SampleModel(const SampleBuildingOptions& options = SampleBuildingOptions::small())
        : temporary(options, "engine-filter"), folder(temporary.folder()), building(temporary.building()) {}

    std::unique_ptr<BuildingModel> load() const {
        return assembleBuildingModel(BuildingConfig(building.modelPath, building.floorPaths, 0));
    }

    // The first of the building's beacons on a floor index.
    const SampleTransmitter& beaconOnFloor(std::uint32_t floor) const {
        for (const auto& beacon : building.beacons) {
            if (beacon.floorIndex == floor) {
                return beacon;
            }
        }
        throw std::logic_error("no beacon on that floor");
    }

private:
    TemporarySampleBuilding temporary;

public:
    const std::filesystem::path& folder;
    const SampleBuilding& building;
};

// A suite sharing one loaded sample building, registered as building 0 for the per-thread tables.
class SampleModelSuite : public testing::Test {
protected:
    static void SetUpTestSuite() {
        sample = new SampleModel();
        model = sample->load().release();
        buildingsInfo()[0] = buildingInfoOf(*model);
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
