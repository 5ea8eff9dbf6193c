#pragma once
// What the simulated location source reads of the shared map screen: whether it exists, and its
// mode, which picks the next recorded fix.
#include <optional>

namespace palvexa {

class SimulationMap {
public:
    enum class Mode { explore, preRoute, route };

    virtual ~SimulationMap() = default;
    // None while the shared map controller does not exist.
    virtual std::optional<Mode> sharedMapMode() const = 0;
};

}  // namespace palvexa
