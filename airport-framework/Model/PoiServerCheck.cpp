/*
 * Requests an airport's POI list and searches it for one id. When the id is listed, the whole list
 * is imported through the data manager before success is reported, so the import call has returned
 * by the time the caller hears of it. A failed request and an unlisted POI give different errors,
 * and neither imports anything.
 */
#include "Model/PoiServerCheck.h"

#include "Common/ModuleErrors.h"
#include "Model/DataManager.h"
#include "Model/ServiceValues.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {
namespace {

bool listsPoi(const nlohmann::json& answer, std::int64_t idPoi) {
    const auto* features = service::array(answer, "features");
    if (!features) return false;
    for (const auto& feature : *features) {
        const auto* properties = service::object(feature, "properties");
        const auto id = properties ? service::text(*properties, "id") : std::nullopt;
        // The id is text in the answer and is compared as a number. Features without properties or
        // an id are passed over.
        if (id && service::decimalInteger(*id) == idPoi) return true;
    }
    return false;
}

}  // namespace

PoiServerCheck::PoiServerCheck(std::shared_ptr<DataManager> manager) : manager_(std::move(manager)) {}

void PoiServerCheck::callServerAndCheckPoi(std::int64_t idPoi, const std::string& icao,
                                           const std::optional<std::string>& lang, Result resultBlock) const {
    // The callback holds the manager itself and not this object, so the manager lives until the
    // answer arrives.
    auto manager = manager_ ? manager_ : DataManager::shared().shared_from_this();
    getPoisAirport(icao, lang,
                   [manager, idPoi, icao, resultBlock = std::move(resultBlock)](
                       bool success, std::optional<nlohmann::json> answer, auto) {
                       if (!success || !answer) return resultBlock(false, toError(OpenPoiError::requestFailed));
                       const auto* features = service::array(*answer, "features");
                       // One feature that is not an object rejects the whole list, even if the
                       // wanted POI is in it, because the import takes the complete answer. An
                       // empty list passes this test but fails listsPoi.
                       if (!features || !std::ranges::all_of(*features, [](const auto& f) { return f.is_object(); }) ||
                           !listsPoi(*answer, idPoi)) {
                           return resultBlock(false, toError(OpenPoiError::poiNotFound));
                       }
                       manager->backMOC()->performAndWait([&] { manager->catchPois(*answer, icao); });
                       resultBlock(true, std::nullopt);
                   });
}

}  // namespace palvexa
