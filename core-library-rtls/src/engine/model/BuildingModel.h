#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/BuildingConfig.h"
#include "engine/model/FenceSet.h"
#include "engine/model/FloorClassifier.h"
#include "engine/model/FloorGrid.h"
#include "engine/model/FloorMapSet.h"
#include "engine/model/PathGraph.h"
#include "engine/model/PrecomputedGaussianSimilarity.h"
#include "engine/model/RadioModelData.h"
#include "engine/model/TrapeziumSimilarity.h"

// One loaded building: everything the particle filter reads. Built by
// assembleBuildingModel, read-only afterwards. Not copyable: the floor map set
// and the trees point into it.
struct BuildingModel {
    explicit BuildingModel(BuildingConfig buildingConfig);
    BuildingModel(const BuildingModel&) = delete;
    BuildingModel& operator=(const BuildingModel&) = delete;

    const BuildingSettings& settings() const { return config.settings(); }

    BuildingConfig config;
    std::vector<std::string> floorPaths;
    RadioModelData wifiRadioModel;
    RadioModelData bleRadioModel;
    FloorClassifier wifiClassifier;
    FloorClassifier bleClassifier;
    std::unique_ptr<TrapeziumSimilarity> trapeziumSimilarity;
    float buildingOrientation = 0.0f;
    // One per floor entry of the radio model of that kind, same order.
    std::vector<std::unique_ptr<PrecomputedGaussianSimilarity>> wifiSimilarities;
    std::vector<std::unique_ptr<PrecomputedGaussianSimilarity>> bleSimilarities;
    FloorMapSet floorMapSet;
    PathGraph pathGraph;
    FenceSet fenceSet;
    std::map<std::uint64_t, std::uint64_t> macMap;  // scanned Wi-Fi identifier -> model identifier
    float gridResolution = 4.0f;                    // cells per metre
    std::vector<FloorGrid> rawFloorGrids;           // one per floor path, in order

    // Derived once at the end of the assembly.
    bool hasWifiRadioModel = false;
    bool hasBleRadioModel = false;
    bool hasWifiForest = false;
    bool hasBleForest = false;
    std::uint64_t floorMapCount = 0;
};
