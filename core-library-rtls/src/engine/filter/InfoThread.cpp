/*
 * Keeps one InfoThread for each pair of calling thread and building in a function-local static
 * map, built on the first request and handed out by reference afterwards. A state keeps the sizes
 * it was created with, so a changed buildingsInfo entry takes effect only for states built after
 * clearInfoThreads.
 */
#include "engine/filter/InfoThread.h"

#include <iostream>
#include <memory>

#include "engine/model/BuildingModel.h"

namespace {

using ThreadStates = std::map<std::thread::id, std::map<std::uint64_t, std::unique_ptr<InfoThread>>>;

ThreadStates& threadStates() {
    static ThreadStates states;
    return states;
}

// A negative count cast to an unsigned size would turn into a huge one, so -1 floors becomes an
// empty table.
std::int32_t atLeastZero(std::int32_t value) { return value < 0 ? 0 : value; }

}  // namespace

BuildingInfo buildingInfoOf(const BuildingModel& model) {
    return {static_cast<std::int32_t>(model.floorMapCount),
            static_cast<std::int32_t>(model.wifiClassifier.featureIndex.size()),
            static_cast<std::int32_t>(model.bleClassifier.featureIndex.size())};
}

InfoThread::InfoThread(const BuildingInfo& info)
    : wifiFloorProbabilities(static_cast<std::size_t>(atLeastZero(info.floorCount)), 1.0f),
      bleFloorProbabilities(static_cast<std::size_t>(atLeastZero(info.floorCount)), 1.0f),
      wifiForestInput({}, 1, static_cast<std::uint64_t>(atLeastZero(info.wifiFeatureCount))),
      bleForestInput({}, 1, static_cast<std::uint64_t>(atLeastZero(info.bleFeatureCount))) {}

std::map<std::uint64_t, BuildingInfo>& buildingsInfo() {
    static std::map<std::uint64_t, BuildingInfo> info;
    return info;
}

InfoThread& infoThreadFor(std::thread::id thread, std::uint64_t buildingKey, const BuildingInfo& fallback) {
    auto& buildings = threadStates()[thread];
    const auto existing = buildings.find(buildingKey);
    if (existing != buildings.end()) {
        return *existing->second;
    }
    const auto info = buildingsInfo().find(buildingKey);
    if (info == buildingsInfo().end()) {
        std::cout << "Trying to create an infothread without the associated info in buildingsInfo for building "
                  << buildingKey << std::flush;
    }
    const BuildingInfo& sizes = info != buildingsInfo().end() ? info->second : fallback;
    // The state sits behind a unique_ptr, so its address stays the same while other buildings are
    // added.
    return *buildings.emplace(buildingKey, std::make_unique<InfoThread>(sizes)).first->second;
}

// References handed out by infoThreadFor dangle after this call.
void clearInfoThreads() { threadStates().clear(); }
