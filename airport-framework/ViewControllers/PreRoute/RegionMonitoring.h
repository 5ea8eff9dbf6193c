#pragma once
// The regions the module's location service monitors for an earlier outdoor transition, which a new
// transition replaces.
namespace palvexa {

class RegionMonitoring {
public:
    virtual ~RegionMonitoring() = default;
    virtual void stopAllRegionMonitoring() = 0;
};

}  // namespace palvexa
