#pragma once
// One envelope handed to the engine, with the package number it was sent under.
#include <cstdint>
#include <memory>
#include <string>

#include "protobuf/Positioning/OBNPositioningMessages.h"

class OBNUDPPackage {
public:
    explicit OBNUDPPackage(std::int64_t tag) : tag(tag) {}

    // Stamps the envelope with the device and the current time and makes it this package's message.
    void completeDataInMessage(OBNMOrbenaMessage message);
    // A package with the same tag around a copy of the envelope, stamped again.
    std::shared_ptr<OBNUDPPackage> copy() const;
    std::string data() const { return message.SerializeAsString(); }
    std::size_t dataLength() const { return message.ByteSizeLong(); }

    std::int64_t tag;
    std::int64_t time = 0;  // ms since 1970
    OBNMOrbenaMessage message;
};
