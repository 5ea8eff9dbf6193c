/*
 * Stores a marker's kind and id as metadata and copies them between elements; a key the source
 * lacks is skipped, so the target keeps its own value for it.
 */
#include "ViewControllers/Map/ProtocolsAndAux/MarkerMetadata.h"

namespace palvexa {

void tagMarker(platform::NTVectorElement& marker, const char* type, std::int64_t id) {
    marker.setMetaDataElement(kMarkerIdKey, static_cast<long long>(id));
    marker.setMetaDataElement(kMarkerTypeKey, type);
}

void copyMarkerMetadata(const platform::NTVectorElement& from, platform::NTVectorElement& to) {
    for (const char* key : {kMarkerTypeKey, kMarkerIdKey}) {
        if (from.containsMetaDataKey(key)) to.setMetaDataElement(key, from.getMetaDataElement(key));
    }
}

}  // namespace palvexa
