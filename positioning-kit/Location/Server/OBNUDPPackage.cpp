/*
 * Stamps an envelope with the device identifier and one clock reading, which the package and its
 * message share.
 */
#include "Location/Server/OBNUDPPackage.h"

#include "NetworkRest/OBNDeviceIdentity.h"
#include "platform/foundation/Clock.h"

void OBNUDPPackage::completeDataInMessage(OBNMOrbenaMessage envelope) {
    time = platform::clock().millisecondsSince1970();
    envelope.set_mac(OBNDeviceIdentity::codedIdentifier());
    envelope.set_timestamp(static_cast<std::uint64_t>(time));
    message = std::move(envelope);
}

// Tag and content carry over, but the fresh stamp means the copy's time can differ from the
// original's.
std::shared_ptr<OBNUDPPackage> OBNUDPPackage::copy() const {
    auto copied = std::make_shared<OBNUDPPackage>(tag);
    copied->completeDataInMessage(message);
    return copied;
}
