#pragma once
// The building and level the shared map shows, as screens name them in their screen views. The
// process answers over its shared map (ProcessScreens); tests hand in their own.
#include <cstdint>
#include <optional>

namespace palvexa {

struct ShownMapLevel {
    std::optional<std::int64_t> buildingId;
    std::optional<std::int64_t> levelId;
};

// None of either while no map controller is connected.
class ShownMapLevelSource {
public:
    virtual ~ShownMapLevelSource() = default;
    virtual ShownMapLevel shownMapLevel() const = 0;
};

}  // namespace palvexa
