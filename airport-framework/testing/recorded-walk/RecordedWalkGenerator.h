#pragma once
// The simulated source's built-in walk, made up from a seed: 1439 kit fixes through one terminal,
// with the shape the product promises (floors, jumps, an outdoor run, gaps in time, bearings above
// 360, repeated positions) and the telling records exactly as promised.
#include <cstdint>
#include <string>
#include <vector>

namespace palvexa::testing {

struct GeneratedFix {
    double longitude = 0;
    double latitude = 0;
    std::string buildingId;
    std::string floorId;
    float bearing = 0;
    bool isIndoor = true;
    float accuracy = 0;
    bool bearingHighQuality = true;
    bool locationHighQuality = true;
    std::int64_t secondsFromStart = 0;
};

inline constexpr std::uint64_t kRecordedWalkSeed = 20201029;

std::vector<GeneratedFix> generateRecordedWalk(std::uint64_t seed = kRecordedWalkSeed);

// "2020-10-29T14:45:41Z" plus the seconds.
std::string recordedWalkTime(std::int64_t secondsFromStart);

}  // namespace palvexa::testing
