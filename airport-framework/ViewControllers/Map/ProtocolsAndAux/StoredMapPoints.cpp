/*
 * Copies what a marker needs out of a stored POI or element point at construction, so that styles
 * can be asked for later without the stored object. Image names and normal priorities are settled
 * in the constructors; the style methods only pass them to MarkerStyles, which shares the built
 * styles.
 */
#include "ViewControllers/Map/ProtocolsAndAux/StoredMapPoints.h"

#include "Common/Constants.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "ViewControllers/Map/ProtocolsAndAux/MapConversions.h"
#include "ViewControllers/Map/ProtocolsAndAux/MarkerStyles.h"

namespace palvexa {

namespace {

constexpr const char* kGenericIcon = "pp_65";
constexpr std::int32_t kSelectedPlcPriority = 2000;

}  // namespace

// iconBase_ must stay declared before icon_ in the class: members are initialised in declaration
// order and icon_ is built from iconBase_. A base of "pp_65" gives "pp_65-mk".
PoiInMap::PoiInMap(const _Poi& poi)
    : lon_(poi.lon()),
      lat_(poi.lat()),
      level_(poi.level()),
      idPoi_(poi.idPoi()),
      building_(poi.building()),
      name_(poi.pat_nombre()),
      routable_(poi.routable()),
      priority_(placementPriority(poi.priority())),
      iconBase_(Constants::iconBaseOf(poi.subcategori_0())),
      icon_(iconBase_ + "-mk") {}

std::shared_ptr<platform::NTMarkerStyle> PoiInMap::poiStyle() const {
    return MarkerStyles::style(icon_, MarkerLook::poi, priority_);
}

// Must work out the same image and priority as the constructor and poiStyle() do; otherwise a
// marker drawn with this style would change its look after being selected and released.
std::shared_ptr<platform::NTMarkerStyle> PoiInMap::poiStyleOf(const _Poi& poi) {
    return MarkerStyles::style(Constants::iconBaseOf(poi.subcategori_0()) + "-mk", MarkerLook::poi,
                               placementPriority(poi.priority()));
}

std::shared_ptr<platform::NTMarkerStyle> PoiInMap::poiSelectionStyle(std::int32_t priority) const {
    return MarkerStyles::style(iconBase_ + "-selmk", MarkerLook::selected, priority);
}

PlcInMap::PlcInMap(const _Plc& plc)
    : lon_(plc.lon()),
      lat_(plc.lat()),
      level_(plc.level()),
      idPlc_(plc.idPlc()),
      building_(plc.building()),
      priority_(placementPriority(plc.priority())),
      normalImage_(plc.imageName("-mk")),
      selectedImage_(plc.imageName("-selmk")) {}

std::shared_ptr<platform::NTMarkerStyle> PlcInMap::poiStyle() const {
    return MarkerStyles::style(normalImage_, MarkerLook::plc, priority_, std::string(kGenericIcon) + "-mk");
}

std::shared_ptr<platform::NTMarkerStyle> PlcInMap::poiSelectionStyle(std::int32_t) const {
    return MarkerStyles::style(selectedImage_, MarkerLook::selected, kSelectedPlcPriority,
                               std::string(kGenericIcon) + "-selmk");
}

}  // namespace palvexa
