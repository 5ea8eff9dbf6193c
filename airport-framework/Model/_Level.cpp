#include "Model/_Level.h"

#include "Model/ServiceValues.h"
#include "Model/_Building.h"
#include "Model/_Coordinate.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {

void _Level::saveOrUpdateFromService(const nlohmann::json& level) {
    const auto id = service::integer(level, "id");
    if (!id) return ErrorFromServer::errorFromBodyService("id");
    idLevel = *id;
    const auto levelName = service::text(level, "name");
    if (!levelName) return ErrorFromServer::errorFromBodyService("name");
    name = *levelName;
    const auto isDefaultLevel = service::flag(level, "default");
    if (!isDefaultLevel) return ErrorFromServer::errorFromBodyService("default");
    isDefault = *isDefaultLevel;
    if (auto owner = building(); *isDefaultLevel && owner) owner->defaultLevel = *id;
    const auto kitFloor = service::integer(level, "orbena_id");
    if (!kitFloor) return ErrorFromServer::errorFromBodyService("orbena_id");
    orbenaID = *kitFloor;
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
    corner(llbbox, (*box)[0], (*box)[1]);
    corner(urbbox, (*box)[2], (*box)[3]);
}

}  // namespace palvexa
