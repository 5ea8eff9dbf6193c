#pragma once
// The offline router over an airport's navigation graph: a GeoJSON collection of line strings
// with [longitude, latitude, level x 5] positions and edge properties, and an optional routing
// configuration (rules, see RoutingRules.h). Routes are the quickest in time; their ends are
// snapped to the nearest usable edge on their own level.
#include <memory>
#include <optional>
#include <string>

#include "platform/map/NTRouting.h"
#include "platform/map/NTVariant.h"

namespace platform {

class NTSGREOfflineRoutingService {
public:
    // Throws NTException for a graph or configuration it cannot use.
    explicit NTSGREOfflineRoutingService(const NTVariant& geoJSON, const NTVariant& config = {});
    ~NTSGREOfflineRoutingService();

    // Applies to the following requests; nothing and "" both mean no profile. Throws NTException
    // for a name that neither the built-in profiles nor the configuration's rules know.
    void setProfile(const std::optional<std::string>& profile);
    std::optional<std::string> getProfile() const;

    // Nothing when an end has no usable edge on its level or the destination cannot be reached.
    // Throws NTException for a request without projection or with other than two finite points.
    std::shared_ptr<NTRoutingResult> calculateRoute(const std::shared_ptr<NTRoutingRequest>& request) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
