#pragma once
// The light airport record behind a positioning-kit building, for positions while no airport is
// open in the map. Filled from the read API on its queue and read anywhere: readers take a
// snapshot, so they never see `ready` without the buildings of the same answer.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Network/ServerObjects/LitleAirportServiceResult.h"
#include "Network/DownloadProtocol.h"

namespace palvexa {

class AirportLite : public DownloadProtocol, public std::enable_shared_from_this<AirportLite> {
public:
    enum class Status { loading, ready, error };

    struct Snapshot {
        std::string icao;
        std::vector<BuildingLite> buildings;
        Status status = Status::loading;
    };

    static std::shared_ptr<AirportLite> make() { return std::shared_ptr<AirportLite>(new AirportLite()); }

    // Asks the read API for the mapping; success replaces the fields and makes the record ready,
    // any failure makes it `error` and keeps the fields. `applied`, when given, runs after that.
    void startWith(const std::string& orbenaID, std::function<void()> applied = nullptr);

    Snapshot snapshot() const;

private:
    AirportLite() = default;
    void apply(const std::optional<LitleAirportServiceResult>& answer);

    mutable std::mutex mutex_;
    Snapshot state_;
};

}  // namespace palvexa
