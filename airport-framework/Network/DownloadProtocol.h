#pragma once
// The read API's client. A type becomes a client by deriving from DownloadProtocol; the client
// keeps no state of its own beyond the process-wide list of GET requests in flight.
// Completions run on the shared URL session's queue, except the failure for an address that cannot
// be built, which is reported at once on the caller's thread.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Network/ServerObjects/LitleAirportServiceResult.h"
#include "Network/ServerObjects/ServerCategory.h"
#include "Network/ServerObjects/ServerElements.h"
#include "Network/ServerObjects/ServerGeofence.h"
#include "Network/ReadApiFailure.h"
#include "platform/network/URLRequest.h"
#include "platform/network/URLSessionTask.h"

namespace palvexa {

enum class HTTPMethod { GET, POST, PUT, DELETE_ };
std::string methodText(HTTPMethod method);

class DownloadProtocol {
public:
    static constexpr double kTimeoutSeconds = 60.0;
    static constexpr const char* kLastLanguageKey = "lastLanguageIdentification";

    using Completion = platform::URLSessionDataTask::Completion;
    // A failure always comes with why it failed; a success never has one.
    template <typename Value>
    using Answer = std::function<void(bool success, std::optional<Value> value, std::optional<ReadApiFailure> failure)>;

    virtual ~DownloadProtocol() = default;

    // The read API's base address for the running host app.
    static std::string baseAddress();

    // The request as sent: 60 s both as idle and as whole-exchange limit.
    static platform::URLRequest makeRequest(platform::URL url, const std::map<std::string, std::string>& httpHeader,
                                            HTTPMethod httpMethod, std::optional<platform::Data> body);

    // Returns at once. GET requests for an address already in flight are not sent again: they get
    // the running request's answer. An invalid address fails at once with domain "bad", code 0.
    void makeCallTo(const std::string& urlString, const std::map<std::string, std::string>& httpHeader,
                    HTTPMethod httpMethod, std::optional<platform::Data> body, Completion completionHandler) const;

    // Logs in with a fresh signed device token and stores the access token it gets. `finished`, when
    // given, learns on the session's queue whether a new token was stored.
    void catchToken(std::function<void(bool stored)> finished = nullptr) const;

    // POSTs a JSON body with the stored access token; a 403 starts a new login. The completion gets
    // what makeCallTo gives.
    void postWithAccessToken(const std::string& path, platform::Data jsonBody, Completion completionHandler) const;

    virtual void getAirportInfo(const std::string& icao, Answer<nlohmann::json> completionBlock) const;
    void getPoisAirport(const std::string& icao, const std::optional<std::string>& lang,
                        Answer<nlohmann::json> completionBlock) const;
    void getPoisCatalog(Answer<std::vector<ServerCategory>> completionBlock) const;
    void getAirportGeofence(const std::string& icao, const std::optional<std::string>& lang,
                            Answer<ServerGeofence> completionBlock) const;
    void getAirportControls(const std::string& icao, Answer<platform::Data> completionBlock) const;
    void getPlcAirport(const std::string& icao, Answer<ServerElements> completionBlock) const;
    void getAirportBuildingFromOrbena(const std::string& kitBuildingId,
                                      Answer<LitleAirportServiceResult> completionBlock) const;
};

}  // namespace palvexa
