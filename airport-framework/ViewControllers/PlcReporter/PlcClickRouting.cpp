/*
 * Leads a click on an element point to the comment tool: the debug bit is tested, the element
 * fetched by its id, and the tool presented with it.
 */
#include "ViewControllers/PlcReporter/PlcClickRouting.h"

namespace palvexa {

std::shared_ptr<_Plc> presentPlcReporter(std::int64_t debugOption, std::int64_t idPlc,
                                         platform::ManagedObjectContext& context,
                                         platform::ui::ViewController& mapScreen,
                                         std::shared_ptr<SelectedMarkerMap> map) {
    // Only the one bit counts: 6 (4 + 2) passes, 5 (4 + 1) stops before any fetch.
    if ((debugOption & kPlcReporterDebugBit) == 0) return nullptr;
    auto request = _Plc::fetchRequest();
    request.predicate = platform::KeyPath("idPlc") == idPlc;
    const auto found = context.fetch(request);
    // A failed fetch and an empty result end alike; `front` needs at least one element.
    if (!found || found->empty()) return nullptr;
    const auto element = found->front();
    auto reporter = std::make_shared<PlcReporterViewController>(element, std::move(map));
    reporter->setModalPresentationStyle(platform::ui::ModalPresentationStyle::overCurrentContext);
    mapScreen.present(reporter, true);
    return element;
}

}  // namespace palvexa
