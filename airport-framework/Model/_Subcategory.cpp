/*
 * Adds a POI to this subcategory's `pois`; the POI import links through it.
 */
#include "Model/_Subcategory.h"

#include "Model/_Poi.h"

namespace palvexa {

void _Subcategory::addPoisObject(const std::shared_ptr<_Poi>& poi) { pois.add(poi); }

}  // namespace palvexa
