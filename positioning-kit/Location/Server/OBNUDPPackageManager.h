#pragma once
// Builds the packages the engine bridge sends: one sensor envelope a second, filled by the
// delegate, and the start envelopes wrapped for sending.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "Location/Server/OBNUDPPackage.h"
#include "Model/OBNDate.h"

class OBNUDPPackageManagerProtocol {
public:
    virtual ~OBNUDPPackageManagerProtocol() = default;
    // Fills the envelope's sensor set with the readings since the date.
    virtual void completeDataInMessage(OBNMOrbenaMessage& message, OBNDate since) = 0;
};

class OBNUDPPackageManager {
public:
    // A copy of the new sensor package, ready to serialize for the engine.
    std::shared_ptr<OBNUDPPackage> addCreatedPackageToQueueWithUpdatedInfoSince(OBNDate since, std::int64_t tag);
    // Stamps the envelope itself (the caller's copy gains mac, timestamp and building) and wraps it.
    std::shared_ptr<OBNUDPPackage> addCreatedPackageToQueueWithMessage(OBNMOrbenaMessage& message, std::int64_t tag);
    // Drops every package whose tag is at most the given one.
    void removePackageFromTag(std::int64_t tag);

    std::weak_ptr<OBNUDPPackageManagerProtocol> delegate;
    std::string buildingIdentifier;
    // Packages not yet handed to the engine; the sender trims it after each send.
    std::deque<std::shared_ptr<OBNUDPPackage>> udpPackages;
    std::shared_ptr<OBNUDPPackage> obnUDPPackage;

private:
    std::uint64_t buildingNumber() const;
};
