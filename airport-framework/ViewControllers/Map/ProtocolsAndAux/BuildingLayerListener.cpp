#include "ViewControllers/Map/ProtocolsAndAux/BuildingLayerListener.h"

#include "Analytics/_IndoorAnalytics.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "ViewControllers/Map/ProtocolsAndAux/AirportDrawing.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UnicodeForms.h"

namespace palvexa {

namespace {

std::string languageCode() { return platform::preferredLanguageCode().value_or("?"); }

}  // namespace

void sendSelectTerminalAnalytics(const _Airport& airport, std::int64_t buildingID, std::int64_t levelID) {
    const auto building = airport.buildingFrom(buildingID);
    if (!building) return;
    std::string label = building->name().value_or("");
    if (const auto level = building->levelFrom(levelID)) {
        label += ", " + platform::localized("Floor") + " " + level->name().value_or("");
    }
    _IndoorAnalytics::sendAnalytics("palvexa_select_terminal_ao_floor",
                                    {{"eventCategory", "mapa"},
                                     {"eventAction", "clic"},
                                     {"eventLabel", platform::foldedForSearch(label)},
                                     {"language", languageCode()},
                                     {"icao", airport.icao().value_or("")},
                                     {"building_id", buildingID},
                                     {"level_id", levelID},
                                     {"origin", "map"}});
}

bool BuildingLayerListener::onVectorElementClicked(
    const std::shared_ptr<platform::NTVectorElementClickInfo>& clickInfo) {
    const auto element = clickInfo ? clickInfo->getVectorElement() : nullptr;
    if (!element || !element->containsMetaDataKey(DrawMapProtocol::kBuildingKey) ||
        !element->containsMetaDataKey(DrawMapProtocol::kLevelKey)) {
        return false;
    }
    const std::int64_t buildingID = element->getMetaDataElement(DrawMapProtocol::kBuildingKey).getLong();
    const std::int64_t levelID = element->getMetaDataElement(DrawMapProtocol::kLevelKey).getLong();
    // Stored entities and the map's state belong to the main queue.
    platform::onMain([owner = owner_, buildingID, levelID] {
        const auto self = owner.lock();
        if (!self) return;
        (*self)->buildingBoundTouched(buildingID, levelID);
        if (const auto airport = (*self)->currentAirport()) sendSelectTerminalAnalytics(*airport, buildingID, levelID);
    });
    return true;
}

}  // namespace palvexa
