#pragma once
// What one refresh of an airport changes, decided from the stored versions and the read API's
// answer alone, so the rules read and test as a table. DataManager::refreshAirport carries it out.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace palvexa {

// What the refresh reads of a stored airport.
struct StoredAirportVersions {
    std::optional<std::string> cartographyVerDate;
    std::optional<std::string> poisVerDate;
    bool fileDownload = false;  // the archive is unpacked
    bool poisCached = false;
};

struct AirportRefreshPlan {
    // The refresh ends at once with this reason: nothing is imported.
    std::optional<std::string> failure;
    // The element points are asked again; the archive too when the answer names one.
    bool cartographyChanged = false;
    std::optional<std::string> archiveAddress;
    // A changed archive is needed but the answer names none, and no archive is unpacked: the
    // airport could never become complete, so the refresh is reported failed after its imports.
    bool noArchiveToComplete = false;
    bool requestCatalog = false;
    // Kit building ids as decimal texts, each once, in answer order.
    std::vector<std::string> kitBuildings;
    bool requestPois = false;
    // Stored as the airport's POI version once the POI list arrives.
    std::optional<std::string> newPoisVersion;
    // Nothing is left to download and the archive is unpacked: the airport is ready at once.
    bool readyNow = false;

    bool operator==(const AirportRefreshPlan&) const = default;
};

// `stored` is none for an airport not stored yet; `storedCatalogVersion` is the user default of
// the last catalogue import when it is text. Version dates compare as plain text.
AirportRefreshPlan planAirportRefresh(const std::optional<StoredAirportVersions>& stored, const nlohmann::json& answer,
                                      const std::optional<std::string>& storedCatalogVersion);

}  // namespace palvexa
