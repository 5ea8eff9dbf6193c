#pragma once
// What the data manager tells its observer about each airport being refreshed.
#include <map>
#include <string>

namespace palvexa {

enum class DownloadState {
    service = 0,           // the airport's data is being requested
    download = 1,          // its cartography archive is downloading
    downloadFinished = 2,  // complete, the archive or the POIs arriving last
    finish = 3,            // complete
};

// One airport's progress: 0 or 1, or the archive's downloaded fraction (a 32-bit fraction widened).
struct RequestRecord {
    DownloadState state = DownloadState::service;
    double progress = 0.0;
    bool operator==(const RequestRecord&) const = default;
};

// ICAO code to record.
using AirportRequests = std::map<std::string, RequestRecord>;

class DownloadObserver {
public:
    virtual ~DownloadObserver() = default;
    // The whole map, each time it is reported.
    virtual void downloadsUpdates(const AirportRequests& requests) = 0;
    // The airport's refresh ended without its data (its record is gone, so it can be asked again).
    virtual void downloadFailed(const std::string& icao, const std::string& reason) {}
};

}  // namespace palvexa
