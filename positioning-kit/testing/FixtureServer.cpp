/*
 * Answers the kit's cloud requests over HTTP from a dataset in memory, and lets a test script
 * failures and inspect what was sent. The constructor installs the routes, start binds the port
 * and runs the server on its own thread, and stop ends and joins it. A request passes the
 * pre-routing handler, which counts it and may fail it as scripted, then its route with token and
 * building checks, and last the post-routing handler, which records it. Handlers may run in
 * parallel with the test, so counters, recordings, scripted failures and token settings are
 * guarded by mutex_. The other options are read without it and must stay unchanged while the
 * server runs.
 */
#include "FixtureServer.h"

#include <httplib.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string_view>

#include "platform/foundation/Crypto.h"
#include "platform/testing/PlainAnswers.h"

namespace fixture {

using nlohmann::json;

namespace {

// The length is passed explicitly because random bytes may include zeros, which would otherwise
// cut the secret short.
std::string randomSecret() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for the token secret");
    return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

// The search goes on behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. The searched text must not be empty, since it would then be found at
// each position and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// "Basic <base64 of user:password>" split into its two texts.
std::optional<std::pair<std::string, std::string>> basicCredentials(const std::string& header) {
    const std::string prefix = "Basic ";
    if (header.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    // Read leniently: either Base64 alphabet, padded or not.
    auto bytes = platform::crypto::base64UrlDecode(std::string_view(header).substr(prefix.size()));
    if (!bytes) return std::nullopt;
    std::string decoded(bytes->begin(), bytes->end());
    // Splits at the first colon, so a password may contain colons: "ann:a:b" gives "ann" and
    // "a:b". Text without a colon counts as no credentials.
    size_t colon = decoded.find(':');
    if (colon == std::string::npos) return std::nullopt;
    return std::make_pair(decoded.substr(0, colon), decoded.substr(colon + 1));
}

void answerError(httplib::Response& response, int status, const std::string& message) {
    response.status = status;
    response.set_content(json{{"error", message}}.dump(), "application/json");
}

// Empty parts are kept: "101," gives "101" and "", and an empty text gives one empty part. The
// loop condition includes start == size for this reason, as that is where the part behind a
// trailing comma begins.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

}  // namespace

FixtureServer::FixtureServer() : FixtureServer(Options{}) {}

// Each server object gets a minter with its own random secret. The installed handlers capture
// this, so the object has to stay where it was built.
FixtureServer::FixtureServer(Options options)
    : options_(std::move(options)), minter_(randomSecret()), server_(std::make_unique<httplib::Server>()) {
    installRoutes();
}

// The handlers use the members, so the thread has to be joined before these go. Destroying a
// std::thread that is still joinable would also end the program.
FixtureServer::~FixtureServer() { stop(); }

// Returns once the server accepts requests, and does nothing if it is already started. Port 0 lets
// the system choose a free port. Binding happens before the thread starts, so a bind failure is
// thrown to the caller, and port_ is set before a handler can read it through baseUrl.
void FixtureServer::start() {
    if (thread_.joinable()) return;
    port_ = options_.port == 0 ? server_->bind_to_any_port(options_.host)
                               : (server_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (port_ <= 0) throw std::runtime_error("fixture server cannot bind to " + options_.host);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the loop runs would be lost, leaving the thread serving for ever.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// May be called repeatedly or without a start. After the join no handler runs any more.
void FixtureServer::stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

// Useful only after start, which sets the port.
std::string FixtureServer::baseUrl() const { return "http://" + options_.host + ":" + std::to_string(port_); }

// Returns a copy, so the caller can go through it while new requests are being recorded.
std::vector<RecordedRequest> FixtureServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Clears the recordings only. The token count, the peak of parallel requests and the scripted
// failures stay as they are.
void FixtureServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

int FixtureServer::tokenCalls() const {
    std::lock_guard lock(mutex_);
    return tokenCalls_;
}

int FixtureServer::maxConcurrentRequests() const {
    std::lock_guard lock(mutex_);
    return maxConcurrentRequests_;
}

// For example, "/api/v1/projects" with status 503 and count 2 fails the next two requests whose
// path starts that way, and the third is served. Entries queue up, and the oldest matching one is
// used first.
void FixtureServer::failNext(const std::string& pathPrefix, int status, int count) {
    std::lock_guard lock(mutex_);
    failures_.push_back({pathPrefix, status, count});
}

// Applies to tokens issued from now on, as the expiry is written into the token when it is minted.
void FixtureServer::setTokenLifetime(int64_t seconds) {
    std::lock_guard lock(mutex_);
    options_.tokenLifetimeSeconds = seconds;
}

void FixtureServer::setRawTokenPayload(std::optional<std::string> payload) {
    std::lock_guard lock(mutex_);
    rawTokenPayload_ = std::move(payload);
}

// The offset applies to issuing tokens and to checking them alike, so the server agrees with
// itself. With an offset of 3600, a client whose clock is right sees tokens issued an hour in the
// future.
int64_t FixtureServer::serverNow() const {
    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    return now.count() + options_.serverClockOffsetSeconds;
}

void FixtureServer::record(const httplib::Request& request) {
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    recorded.target = request.target;
    // The query is kept as it was sent, without decoding, and stays empty when the target has no
    // question mark.
    size_t question = request.target.find('?');
    if (question != std::string::npos) recorded.query = request.target.substr(question + 1);
    for (const auto& [name, value] : request.headers) recorded.headers.emplace(platform::headerNameAsSent(name), value);
    recorded.body = request.body;
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(recorded));
    // Pairs with the increment in the pre-routing handler. Without it the number of active
    // requests would only grow, and the peak would be wrong.
    --activeRequests_;
}

// Sets only the status; the error handler adds a JSON body for codes from 400 up, except 401. A
// true result skips the routes, so a token request failed this way is not in tokenCalls_.
bool FixtureServer::applyScriptedFailure(const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (request.path.compare(0, it->pathPrefix.size(), it->pathPrefix) != 0) continue;
        response.status = it->status;
        // The erase invalidates the iterator, which is harmless only because the function returns
        // straight after. An entry queued with count 0 still fails one request, since the check
        // comes after use.
        if (--it->remaining <= 0) failures_.erase(it);
        return true;
    }
    return false;
}

// A missing header reads as empty text and so fails the prefix check. A token is refused from the
// very second it expires: with a lifetime of 0, expiresAt equals serverNow and the answer is 401.
// On false the response is already complete.
bool FixtureServer::authorizeBearer(const httplib::Request& request, httplib::Response& response) const {
    const std::string header = request.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    std::optional<TokenClaims> claims;
    if (header.compare(0, prefix.size(), prefix) == 0) claims = minter_.verify(header.substr(prefix.size()));
    if (!claims || claims->expiresAt <= serverNow()) {
        answerError(response, 401, "invalid or expired token");
        return false;
    }
    return true;
}

// Serves both login routes: withApiKey compares email and API key, otherwise user and password.
// Refused logins count as token calls too. The lock is held to the end because the lifetime and
// the raw payload may be changed by the test meanwhile; serverNow takes no lock, so calling it
// here is fine.
void FixtureServer::answerToken(const httplib::Request& request, httplib::Response& response, bool withApiKey) {
    auto credentials = basicCredentials(request.get_header_value("Authorization"));
    const FixtureAccount& account = options_.account;
    bool accepted =
        credentials && (withApiKey ? (credentials->first == account.email && credentials->second == account.apiKey)
                                   : (credentials->first == account.user && credentials->second == account.password));
    std::lock_guard lock(mutex_);
    ++tokenCalls_;
    if (!accepted) {
        response.status = 401;
        response.set_content(json{{"error", "invalid credentials"}}.dump(), "application/json");
        return;
    }
    int64_t now = serverNow();
    TokenClaims claims{"account-1", credentials->first, account.organizationUuid, now,
                       now + options_.tokenLifetimeSeconds};
    // A raw payload replaces the claims altogether, for every login until it is reset to nullopt.
    std::string token = rawTokenPayload_ ? minter_.mintWithRawPayload(*rawTokenPayload_) : minter_.mint(claims);
    response.status = 201;
    response.set_content(json{{"access_token", token}, {"token_type", "bearer"}}.dump(), "application/json");
}

// Replaces the marker in the finished JSON text, which reaches strings at any depth. This works
// because dump leaves the marker's characters unescaped.
void FixtureServer::answerJson(httplib::Response& response, const json& body) const {
    response.status = 200;
    response.set_content(replaceAll(body.dump(), kBaseUrlMarker, baseUrl()), "application/json");
}

// The pointer leads into options_.dataset and holds as long as the list of buildings is not
// changed. An unknown id gives null.
const CloudBuilding* FixtureServer::findBuilding(const std::string& identifier) const {
    for (const auto& building : options_.dataset.buildings) {
        if (building.identifier == identifier) return &building;
    }
    return nullptr;
}

// Works on a copy of the record, so the project list, which sends the bare records, stays without
// these members. A member of the same name in the record is overwritten.
json FixtureServer::buildingInfo(const CloudBuilding& building) const {
    json info = building.record;
    info["floors"] = building.floors;
    info["indoor_pois"] = building.indoorPois;
    info["outdoor_pois"] = building.outdoorPois;
    info["events"] = building.events;
    info["paths"] = building.paths;
    info["geofences"] = building.geofences;
    return info;
}

void FixtureServer::installRoutes() {
    httplib::Server& server = *server_;
    // One request per connection, so stopping never waits for an idle client's connection.
    server.set_keep_alive_max_count(1);
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (!options_.compressAnswers) platform::answerUncompressed(request);
        {
            std::lock_guard lock(mutex_);
            // Counts the request before a failure can be applied, so failed ones are part of the
            // peak too. The block ends here to release mutex_, which applyScriptedFailure locks
            // itself.
            maxConcurrentRequests_ = std::max(maxConcurrentRequests_, ++activeRequests_);
        }
        return applyScriptedFailure(request, response) ? httplib::Server::HandlerResponse::Handled
                                                       : httplib::Server::HandlerResponse::Unhandled;
    });
    // Called once the answer is ready and before it is sent: the body has been read.
    server.set_post_routing_handler([this](const httplib::Request& request, httplib::Response&) { record(request); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // Fills in only empty bodies, so the messages written by answerError survive. A scripted
        // 401 goes out without a body.
        if (response.body.empty() && response.status >= 400 && response.status != 401) {
            response.set_content(json{{"error", "status " + std::to_string(response.status)}}.dump(),
                                 "application/json");
        }
    });

    server.Post("/api/v1/auth/access_tokens_apikey",
                [this](const httplib::Request& rq, httplib::Response& rs) { answerToken(rq, rs, true); });
    server.Post("/api/v1/auth/access_tokens",
                [this](const httplib::Request& rq, httplib::Response& rs) { answerToken(rq, rs, false); });

    // Every other cloud operation needs a valid bearer token.
    auto guarded = [this](auto handler) {
        // Wraps a handler so that it runs only after authorizeBearer agrees, which has otherwise
        // written the 401 already. The handler is copied into the lambda because the routes
        // outlive this function.
        return [this, handler](const httplib::Request& rq, httplib::Response& rs) {
            if (authorizeBearer(rq, rs)) handler(rq, rs);
        };
    };
    // Passes the handler the building instead of the request. The token is checked first, so an
    // unknown building without a valid token gives 401 and not 404. The id must be the first group
    // of the route's pattern.
    auto withBuilding = [this, guarded](auto handler) {
        return guarded([this, handler](const httplib::Request& rq, httplib::Response& rs) {
            const CloudBuilding* building = findBuilding(rq.matches[1]);
            if (!building) return answerError(rs, 404, "no such building");
            handler(*building, rs);
        });
    };

    server.Get("/api/v1/projects", guarded([this](const httplib::Request&, httplib::Response& rs) {
                   json list = json::array();
                   for (const auto& building : options_.dataset.buildings) list.push_back(building.record);
                   answerJson(rs, list);
               }));
    // A pattern has to match the whole path, so this route does not catch the longer ones below,
    // such as ".../101/floors".
    server.Get(R"(/api/v1/projects/(\d+))", withBuilding([this](const CloudBuilding& b, httplib::Response& rs) {
                   answerJson(rs, buildingInfo(b));
               }));
    server.Get(R"(/api/v1/projects/(\d+)/floors)",
               withBuilding([this](const CloudBuilding& b, httplib::Response& rs) { answerJson(rs, b.floors); }));
    server.Get(R"(/api/v1/projects/(\d+)/points_of_interest)",
               withBuilding([this](const CloudBuilding& b, httplib::Response& rs) { answerJson(rs, b.indoorPois); }));
    server.Get(R"(/api/v1/projects/(\d+)/exterior_pois)",
               withBuilding([this](const CloudBuilding& b, httplib::Response& rs) { answerJson(rs, b.outdoorPois); }));
    server.Get(R"(/api/v1/projects/(\d+)/paths)",
               withBuilding([this](const CloudBuilding& b, httplib::Response& rs) { answerJson(rs, b.paths); }));
    server.Get(R"(/api/v1/projects/(\d+)/events)",
               withBuilding([this](const CloudBuilding& b, httplib::Response& rs) { answerJson(rs, b.events); }));
    server.Get(R"(/api/v1/projects/(\d+)/calibration_model/download)",
               withBuilding([](const CloudBuilding& b, httplib::Response& rs) {
                   rs.set_content(b.modelArchive, "application/zip");
               }));
    server.Get(R"(/api/v1/realtime/building/(\d+))",
               withBuilding([this](const CloudBuilding& b, httplib::Response& rs) {
                   // Bypasses answerJson, so a marker in this text would be sent as it is.
                   if (!b.realtimeAnswerText.empty()) return rs.set_content(b.realtimeAnswerText, "text/html");
                   answerJson(rs, json{{"type", "FeatureCollection"}, {"features", b.realtimeFeatures}});
               }));
    server.Get("/api/v1/poi_categories", guarded([this](const httplib::Request&, httplib::Response& rs) {
                   answerJson(rs, options_.dataset.categories);
               }));
    // Unknown ids are skipped without an error, and an id given twice yields its geofences twice.
    // Without the parameter the one empty id finds no building, so the answer has no data and
    // total 0. Everything is on page 1.
    server.Get("/api/v1/geofences/search", guarded([this](const httplib::Request& rq, httplib::Response& rs) {
                   json data = json::array();
                   for (const auto& id : splitAtCommas(rq.get_param_value("building_id"))) {
                       if (const CloudBuilding* building = findBuilding(id)) {
                           for (const auto& geofence : building->geofences) data.push_back(geofence);
                       }
                   }
                   answerJson(rs, json{{"data", data}, {"page", 1}, {"total", data.size()}});
               }));
    server.Get("/api/v1/model", guarded([this](const httplib::Request&, httplib::Response& rs) {
                   json list = json::array();
                   for (const auto& building : options_.dataset.buildings) {
                       json aps = json::object();
                       for (const auto& ap : building.accessPoints) aps[ap] = json{{"type", "ble"}};
                       // The id goes out as a number here, and std::stoll throws if the identifier
                       // does not start with digits.
                       list.push_back(
                           {{"building_id", std::stoll(building.identifier)}, {"sensors", {{"ble", {{"aps", aps}}}}}});
                   }
                   answerJson(rs, list);
               }));
    server.Get(R"(/api/v1/auth/organizations/([0-9a-fA-F-]+))",
               guarded([this](const httplib::Request& rq, httplib::Response& rs) {
                   // Compares the text exactly, so the right id in the other letter case matches
                   // the pattern but gets 404.
                   if (rq.matches[1] != options_.account.organizationUuid)
                       return answerError(rs, 404, "no such organization");
                   answerJson(rs, options_.dataset.organization);
               }));

    // The building is not looked up, so any numeric id is accepted. The answer holds the
    // attachment's size, which lets a test check that the upload came through whole: 2048 bytes
    // give {"received":2048}.
    server.Post(R"(/api/v1/buildings/(\d+)/sim_files)", guarded([](const httplib::Request& rq, httplib::Response& rs) {
                    if (!rq.is_multipart_form_data() || !rq.has_file("sim_file[attachment]")) {
                        return answerError(rs, 422, "expected the multipart field sim_file[attachment]");
                    }
                    rs.status = 201;
                    rs.set_content(json{{"received", rq.get_file_value("sim_file[attachment]").content.size()}}.dump(),
                                   "application/json");
                }));
    server.Post("/api/v1/realtime/positions", guarded([](const httplib::Request& rq, httplib::Response& rs) {
                    // accept only checks the syntax and does not throw. An empty body is not JSON
                    // either and gets 400.
                    if (!json::accept(rq.body)) return answerError(rs, 400, "body is not JSON");
                    rs.status = 204;
                }));
    server.Post("/api/v1/realtime/metadata", guarded([](const httplib::Request& rq, httplib::Response& rs) {
                    if (!json::accept(rq.body)) return answerError(rs, 400, "body is not JSON");
                    rs.status = 200;
                    rs.set_content("{}", "application/json");
                }));

    // Plain files (icons, floor plans) need no token.
    server.Get(R"(/maps/(\d+)/floor-(\d+)\.png)", [this](const httplib::Request& rq, httplib::Response& rs) {
        const CloudBuilding* building = findBuilding(rq.matches[1]);
        // Without a building, the other branch merely supplies an iterator of the right type. The
        // next line tests the building first, so that iterator is never compared.
        auto plan = building ? building->floorPlans.find(rq.matches[2]) : decltype(building->floorPlans.end()){};
        if (!building || plan == building->floorPlans.end()) return answerError(rs, 404, "no such floor plan");
        rs.set_content(plan->second, "image/png");
    });
    server.Get(R"(/icons/.+)", [this](const httplib::Request& rq, httplib::Response& rs) {
        auto file = options_.dataset.files.find(rq.path);
        if (file == options_.dataset.files.end()) return answerError(rs, 404, "no such file");
        rs.set_content(file->second, "image/png");
    });
}

}  // namespace fixture
