#pragma once
// A proximity UUID to range, normalised on creation. Validity is a separate test, so an invalid
// text still makes a filter (the beacon manager skips it with a log line).
#include <cstddef>
#include <string>

class OBNBeaconFilter {
public:
    OBNBeaconFilter() : OBNBeaconFilter(std::string()) {}
    explicit OBNBeaconFilter(const std::string& uuid) : OBNBeaconFilter(uuid, uuid) {}
    OBNBeaconFilter(const std::string& uuid, std::string identifier);

    // Trims spaces at both ends and lowercases; 32 characters without "-" get the 8-4-4-4-12 dashes.
    static std::string sanitizedUUID(const std::string& text);

    bool isValid() const;
    // Filters are equal by UUID; the identifier takes no part.
    bool isEqualToBeaconFilter(const OBNBeaconFilter* other) const { return other && other->uuid == uuid; }
    bool operator==(const OBNBeaconFilter& other) const { return uuid == other.uuid; }
    std::size_t hash() const;
    std::string description() const;

    std::string uuid;
    std::string identifier;
};

template <>
struct std::hash<OBNBeaconFilter> {
    std::size_t operator()(const OBNBeaconFilter& filter) const { return filter.hash(); }
};
