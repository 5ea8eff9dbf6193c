#pragma once
// Turns a building's custom fields into positioning settings.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Beacon/OBNBeaconFilter.h"
#include "Model/OBNBuilding.h"
#include "Model/OBNFloor.h"

inline constexpr const char* kOBNBeaconsUuidsCustomField = "beacons_uuids";

class OBNCustomFieldsReader {
public:
    using Floors = std::vector<std::shared_ptr<OBNFloor>>;

    // GPS may be used unless the field "use_gps", in any letter case, reads "false".
    static bool readCFUseGpsWithBuilding(const OBNBuilding& building);
    // The same rule for "use_ble_floor_classifier".
    static bool readCFUseBleFloorClassifierWithBuilding(const OBNBuilding& building);
    // "gps_default_floor_id" when one of the floors has it, else the default floor; as a number,
    // none when the identifier is not one or there are no floors.
    static std::optional<std::int64_t> readCFGpsDefaultFloorIdWithBuilding(const OBNBuilding* building,
                                                                           const Floors& floors);
    // The last floor at level 0, else the first floor; none for an empty list.
    static std::optional<std::string> getDefaultValueForGpsDefaultFloorIdWithFloors(const Floors& floors);
    static bool checkFloorExistsWithId(const std::string& identifier, const Floors& floors);
    // One filter per piece of "beacons_uuids" split at ",", in order; none when absent.
    static std::vector<OBNBeaconFilter> readCFBeaconFiltersWithBuilding(const OBNBuilding& building);
};
