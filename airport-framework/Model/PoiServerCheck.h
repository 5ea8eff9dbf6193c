#pragma once
// Whether a POI exists in an airport's POI list on the server; when it does, the list is handed to
// the data manager's POI import so the POI can be shown.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Network/DownloadProtocol.h"
#include "platform/foundation/Error.h"

namespace palvexa {

class DataManager;

class PoiServerCheck : public DownloadProtocol {
public:
    using Result = std::function<void(bool found, std::optional<platform::Error> error)>;

    // `manager` receives the list; the shared manager when none is given.
    explicit PoiServerCheck(std::shared_ptr<DataManager> manager = nullptr);

    // The result arrives once, on the read-API client's answer queue.
    void callServerAndCheckPoi(std::int64_t idPoi, const std::string& icao, const std::optional<std::string>& lang,
                               Result resultBlock) const;

private:
    std::shared_ptr<DataManager> manager_;
};

}  // namespace palvexa
