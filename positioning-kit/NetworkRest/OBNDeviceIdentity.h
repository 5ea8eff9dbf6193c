#pragma once
// The device identifier and model name that the kit stamps on its messages.
#include <array>
#include <cstdint>
#include <optional>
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
    // The name of this machine's model (`uname` machine field).
    static std::string deviceModelName();

    // The 16 bytes of a UUID text ("E621E1F8-C36C-..."), or nothing when it is not one.
    static std::optional<VendorIdentifier> vendorIdentifierFromText(const std::string& uuid);
};
