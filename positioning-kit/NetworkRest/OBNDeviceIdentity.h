#pragma once
// The device identifier and model name that the kit stamps on its messages.
#include <array>
#include <cstdint>
#include <string>

class OBNDeviceIdentity {
public:
    using VendorIdentifier = std::array<std::uint8_t, 16>;

    // The identifier made from the device's vendor identifier, anew on each call.
    static std::uint64_t codedIdentifier();
    // Base64 of the 16 bytes without "=", each character as two hex digits, the first quarter
    // of those digits read as one hexadecimal number.
    static std::uint64_t codedIdentifierFromVendorIdentifier(const VendorIdentifier& vendorIdentifier);

    // The marketing name of a hardware model identifier, or the identifier itself.
    static std::string modelNameForIdentifier(const std::string& machine);
    // The name of the device's model (the host's `uname` machine field unless a test sets one).
    static std::string deviceModelName();
};
