/*
 * Derives a numeric identifier from the vendor identifier and turns hardware model identifiers
 * into readable names. Nothing is stored between calls except the name table, so each result
 * depends only on the input or the current device.
 */
#include "NetworkRest/OBNDeviceIdentity.h"

#include <map>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/Uuid.h"

std::uint64_t OBNDeviceIdentity::codedIdentifier() {
    // Without a readable vendor identifier the number is made of 16 zero bytes.
    auto vendor = platform::uuidBytes(platform::Device::current().identifierForVendor());
    return codedIdentifierFromVendorIdentifier(vendor.value_or(VendorIdentifier{}));
}

// Sixteen bytes give 22 Base64 characters without padding, hence 44 hex digits, of which the first
// 11 are read. That is 44 bits, so the number fits and stoull can't overflow. Bytes starting 4D 61
// 6E 4D 61 encode to "TWFuTW…" and give 0x54574675545. Only the start of the vendor identifier
// counts: two that share their first five bytes give the same number.
std::uint64_t OBNDeviceIdentity::codedIdentifierFromVendorIdentifier(const VendorIdentifier& vendorIdentifier) {
    std::string base64 = platform::crypto::base64Encode(vendorIdentifier);
    std::erase(base64, '=');
    const std::string hex = platform::crypto::hexLower(platform::crypto::bytesOf(base64));
    return std::stoull(hex.substr(0, hex.size() / 4), nullptr, 16);
}

std::string OBNDeviceIdentity::modelNameForIdentifier(const std::string& machine) {
    // Built on the first call and shared afterwards. Several identifiers may map to one name, so a
    // name can't be turned back into its identifier.
    static const std::map<std::string, std::string> names = {
        {"i386", "Simulator"},           {"x86_64", "Simulator"},         {"iPhone1,1", "iPhone"},
        {"iPhone1,2", "iPhone"},         {"iPhone2,1", "iPhone"},         {"iPhone3,1", "iPhone 4"},
        {"iPhone3,3", "iPhone 4"},       {"iPhone4,1", "iPhone 4S"},      {"iPhone5,1", "iPhone 5"},
        {"iPhone5,2", "iPhone 5"},       {"iPhone5,3", "iPhone 5c"},      {"iPhone5,4", "iPhone 5c"},
        {"iPhone6,1", "iPhone 5s"},      {"iPhone6,2", "iPhone 5s"},      {"iPhone7,1", "iPhone 6 Plus"},
        {"iPhone7,2", "iPhone 6"},       {"iPhone8,1", "iPhone 6S"},      {"iPhone8,2", "iPhone 6S Plus"},
        {"iPhone8,4", "iPhone SE"},      {"iPhone9,1", "iPhone 7"},       {"iPhone9,3", "iPhone 7"},
        {"iPhone9,2", "iPhone 7 Plus"},  {"iPhone9,4", "iPhone 7 Plus"},  {"iPhone10,1", "iPhone 8"},
        {"iPhone10,4", "iPhone 8"},      {"iPhone10,2", "iPhone 8 Plus"}, {"iPhone10,5", "iPhone 8 Plus"},
        {"iPhone10,3", "iPhone X"},      {"iPhone10,6", "iPhone X"},      {"iPhone11,2", "iPhone XS"},
        {"iPhone11,4", "iPhone XS Max"}, {"iPhone11,6", "iPhone XS Max"}, {"iPhone11,8", "iPhone XR"},
    };
    auto found = names.find(machine);
    return found == names.end() ? machine : found->second;
}

std::string OBNDeviceIdentity::deviceModelName() { return modelNameForIdentifier(platform::Device::current().model()); }
