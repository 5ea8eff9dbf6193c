/*
 * Turns a click on the beacon layer into bubble text taken from the clicked marker's metadata, so
 * it can show only what a drawer stored on the marker.
 */
#include "ViewControllers/See Beacons/BeaconLayerListener.h"

#include "ViewControllers/See Beacons/BeaconMarkers.h"

namespace palvexa {

bool BeaconLayerListener::onVectorElementClicked(const std::shared_ptr<platform::NTVectorElementClickInfo>& clickInfo) {
    std::string text;
    if (const auto& element = clickInfo->getVectorElement()) {
        using namespace BeaconMarkers;
        // Major and minor appear as a pair or not at all; BeaconsDrawer's markers carry no
        // last_listened and get this line alone.
        if (element->containsMetaDataKey(kMajorKey) && element->containsMetaDataKey(kMinorKey)) {
            text += "major = " + element->getMetaDataElement(kMajorKey).toString() +
                    ", minor = " + element->getMetaDataElement(kMinorKey).toString() + "\n";
        }
        if (element->containsMetaDataKey(kLastListenedKey)) {
            text += "last_listened = " + element->getMetaDataElement(kLastListenedKey).toString() + "\n";
        }
    }
    showDebugBubble(map_, clickInfo->getClickPos(), std::move(text));
    return true;
}

}  // namespace palvexa
