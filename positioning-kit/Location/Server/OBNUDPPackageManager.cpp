/*
 * Wraps envelopes into tagged packages, queues the original and returns a copy, so changes to the
 * returned package do not reach the queue. Queued packages stay until removePackageFromTag is
 * called, which relies on tags growing in sending order.
 */
#include "Location/Server/OBNUDPPackageManager.h"

#include <charconv>

// The whole identifier must be a number: "12" gives 12, while "12a" stops at the letter and gives
// 0, as does a number too large for 64 bits.
std::uint64_t OBNUDPPackageManager::buildingNumber() const {
    std::int64_t number = 0;
    const char* end = buildingIdentifier.data() + buildingIdentifier.size();
    auto [rest, problem] = std::from_chars(buildingIdentifier.data(), end, number);
    if (problem != std::errc() || rest != end) return 0;
    return static_cast<std::uint64_t>(number);
}

std::shared_ptr<OBNUDPPackage> OBNUDPPackageManager::addCreatedPackageToQueueWithUpdatedInfoSince(OBNDate since,
                                                                                                  std::int64_t tag) {
    auto package = std::make_shared<OBNUDPPackage>(tag);
    OBNMOrbenaMessage envelope;
    envelope.set_buildingid(buildingNumber());
    // Marks the sensor set as present even when no delegate is there to fill it.
    envelope.mutable_set();
    package->completeDataInMessage(std::move(envelope));
    // Must run before the copy below is taken, or the returned package would lack the readings.
    if (auto filler = delegate.lock()) filler->completeDataInMessage(package->message, since);
    udpPackages.push_back(package);
    obnUDPPackage = package;
    return package->copy();
}

std::shared_ptr<OBNUDPPackage> OBNUDPPackageManager::addCreatedPackageToQueueWithMessage(OBNMOrbenaMessage& message,
                                                                                         std::int64_t tag) {
    auto package = std::make_shared<OBNUDPPackage>(tag);
    package->completeDataInMessage(message);
    package->message.set_buildingid(buildingNumber());
    // The caller gets this first stamp; the returned copy is stamped once more.
    message = package->message;
    udpPackages.push_back(package);
    return package->copy();
}

void OBNUDPPackageManager::removePackageFromTag(std::int64_t tag) {
    std::erase_if(udpPackages, [tag](const auto& package) { return package->tag <= tag; });
}
