#pragma once
#include <optional>

#include "Model/InLocation.h"
#include "ViewControllers/Shared/ModuleStateSources.h"

namespace palvexa::testing {

// The user's position as screens under test read it: where the test puts it, read at each call.
struct GivenUserPosition final : UserPositionSource {
    std::optional<InLocation> position;
    std::optional<InLocation> userPosition() const override { return position; }
};

}  // namespace palvexa::testing
