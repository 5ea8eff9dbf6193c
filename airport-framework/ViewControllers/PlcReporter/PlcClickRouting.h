#pragma once
// The map screen's element-point click, which reaches the comment tool only in debug mode.
#include <cstdint>
#include <memory>

#include "ViewControllers/PlcReporter/PlcReporterViewController.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {

// The bit of the module's debug option that opens the comment tool.
inline constexpr std::int64_t kPlcReporterDebugBit = 2;

// With the bit set in `debugOption`, fetches the element point `idPlc` from `context` and presents
// the comment tool for it over `mapScreen`, animated, keeping the map visible below; answers the
// element it opened the tool for; `map` is told when the tool closes. With the bit clear, or no
// such element, nothing happens (none).
std::shared_ptr<_Plc> presentPlcReporter(std::int64_t debugOption, std::int64_t idPlc,
                                         platform::ManagedObjectContext& context,
                                         platform::ui::ViewController& mapScreen,
                                         std::shared_ptr<SelectedMarkerMap> map);

}  // namespace palvexa
