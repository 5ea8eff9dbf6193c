#pragma once
// A directions request: origin, destination and the route options the path graph reads.
// Only the numeric options live here for now ("accessible", "minimizeFloorChanges").
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Model/OBNNumber.h"
#include "Model/OBNPoint.h"

class OBNDirectionsRequest {
public:
    static constexpr const char* kAccessibleKey = "accessible";
    static constexpr const char* kMinimizeFloorChangesKey = "minimizeFloorChanges";

    bool minimizeFloorChanges() const { return option(kMinimizeFloorChangesKey).boolValue(); }
    void setMinimizeFloorChanges(bool minimize) { options[kMinimizeFloorChangesKey] = OBNNumber(minimize); }
    // 1 accessible links only, 2 the not-accessible selection, any other value all links.
    int64_t accessibility() const { return option(kAccessibleKey).longLongValue(); }
    void setAccessibility(int64_t accessibility) { options[kAccessibleKey] = OBNNumber(static_cast<long long>(accessibility)); }
    void setAccessible(int64_t accessible) { setAccessibility(accessible); }

    int64_t requestID = 0;
    std::shared_ptr<OBNPoint> origin;
    std::shared_ptr<OBNPoint> destination;
    std::map<std::string, OBNNumber> options;

private:
    OBNNumber option(const std::string& key) const {
        auto found = options.find(key);
        return found == options.end() ? OBNNumber() : found->second;
    }
};
