/*
 * Adds one new row per place to the given context, with the same airport code and routable flag on
 * all of them; the rows stay pending in the context until it is saved.
 */
#include "SamplePoiRows.h"

#include "Model/_Poi.h"

namespace palvexa::testing {

void insertPoiRows(platform::ManagedObjectContext& context,
                   const std::vector<std::shared_ptr<PlainPointToVisit>>& places) {
    for (const auto& place : places) {
        auto poi = _Poi::insertInto(context);
        poi->idPoi = place->idPoi();
        poi->icao = std::string("TEST");
        poi->building = place->building();
        poi->level = place->level();
        poi->lon = place->lon();
        poi->lat = place->lat();
        poi->routable = true;
        poi->pat_nombre = place->pat_nombre();
    }
}

}  // namespace palvexa::testing
