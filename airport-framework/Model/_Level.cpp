/*
 * Fills a stored level from one level object of the airport answer, field by field, and stops at
 * the first required field it can't copy. On the way it may mark the level as its building's
 * default, and it ends by replacing the two corners.
 */
#include "Model/_Level.h"

#include "Model/ServiceValues.h"
#include "Model/_Building.h"
#include "Model/_Coordinate.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {

void _Level::saveOrUpdateFromService(const nlohmann::json& level) {
    using service::copyRequired;
    if (!copyRequired(idLevel, service::integer(level, "id"), "id") ||
        !copyRequired(name, service::text(level, "name"), "name") ||
        !copyRequired(isDefault, service::flag(level, "default"), "default")) {
        return;
    }
    // Needs `building` linked before the call, since without an owner the default is not recorded.
    if (auto owner = building(); isDefault() && owner) owner->defaultLevel = idLevel();
    if (!copyRequired(orbenaID, service::integer(level, "orbena_id"), "orbena_id")) return;
    if (auto kind = service::text(level, "arrdep")) kindOfLevel = *kind;

    const auto box = service::numbers(level, "bbox");
    auto context = managedObjectContext();
    if (!box || box->size() != 4 || !context) return;
    // Level corners are replaced, not edited: the old objects leave the store.
    auto corner = [&](platform::ToOne<_Coordinate>& slot, double lon, double lat) {
        auto point = _Coordinate::insertInto(*context);
        point->lon = lon;
        point->lat = lat;
        if (auto old = slot()) context->deleteObject(old);
        slot = point;
    };
    // A box [-3.6, 40.4, -3.5, 40.5] gives llbbox (-3.6, 40.4) and urbbox (-3.5, 40.5), longitude
    // first.
    corner(llbbox, (*box)[0], (*box)[1]);
    corner(urbbox, (*box)[2], (*box)[3]);
}

}  // namespace palvexa
