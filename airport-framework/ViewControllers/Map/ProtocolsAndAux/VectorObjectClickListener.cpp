/*
 * Turns a tap on a vector element into a delegate call, chosen by the kind and id in the element's
 * metadata. An element whose kind is not a string answers false.
 */
#include "ViewControllers/Map/ProtocolsAndAux/VectorObjectClickListener.h"

#include "ViewControllers/Map/ProtocolsAndAux/MarkerMetadata.h"

namespace palvexa {

bool VectorObjectClickListener::onVectorElementClicked(
    const std::shared_ptr<platform::NTVectorElementClickInfo>& clickInfo) {
    // The locked pointer keeps the screen alive until its call returns.
    const auto receiver = delegate_.lock();
    const auto element = clickInfo ? clickInfo->getVectorElement() : nullptr;
    if (!receiver || !element) return false;
    const auto type = element->getMetaDataElement(kMarkerTypeKey);
    if (type.getType() != platform::NTVariantType::string) return false;
    if (!element->containsMetaDataKey(kMarkerIdKey)) return true;
    const auto id = static_cast<std::int64_t>(element->getMetaDataElement(kMarkerIdKey).getLong());
    // Null when the element is no marker; the delegate is called all the same.
    const auto marker = std::dynamic_pointer_cast<platform::NTMarker>(element);
    if (type.getString() == kPoiType) {
        receiver->poiClicked(id, marker, "map");
    } else if (type.getString() == kPlcType) {
        receiver->plcClicked(id, marker);
    }
    return true;
}

}  // namespace palvexa
