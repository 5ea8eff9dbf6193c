/*
 * Serves a dataset over HTTP from a background thread, with faults a test can order and a log of
 * what was asked. The constructor installs the routes, start binds and listens, and stop joins the
 * thread. Bodies go out through send, where a waiting fault may replace them. A login trades a
 * device token for an access token, which uploads and issue reports must carry. Handlers run on
 * the server's threads, so one mutex guards the requests, tokens and faults they share with the
 * test.
 */
#include "ReadApiFixtureServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <random>
#include <set>
#include <stdexcept>

#include "platform/foundation/Uuid.h"
#include "platform/testing/PlainAnswers.h"

using nlohmann::json;

namespace readapi {

namespace {

const char* const kJson = "application/json";

// Drawn afresh for each server, so an access token from another instance does not verify here.
std::string randomSecret() {
    std::random_device random;
    return "access-" + std::to_string(random()) + "-" + std::to_string(random());
}

std::set<std::string> keysOf(const json& object) {
    std::set<std::string> keys;
    for (const auto& item : object.items()) keys.insert(item.key());
    return keys;
}

// A missing header or another scheme gives an empty string, while "Bearer abc" gives "abc".
std::string bearerOf(const httplib::Request& request) {
    const std::string value = request.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    return value.rfind(prefix, 0) == 0 ? value.substr(prefix.size()) : std::string();
}

}  // namespace

ReadApiFixtureServer::ReadApiFixtureServer(Options options)
    : options_(std::move(options)),
      deviceTokens_(options_.tokenSecret, fixture::TokenMinter::Algorithm::hs512),
      // Access tokens are the server's own; nobody else needs to check them.
      accessTokens_(randomSecret()),
      server_(std::make_unique<httplib::Server>()) {
    // One request per connection: an idle kept-alive connection has the server poll it every few
    // milliseconds while a test runs, and stopping waits for it.
    server_->set_keep_alive_max_count(1);
    installRoutes();
}

ReadApiFixtureServer::~ReadApiFixtureServer() { stop(); }

// A running server is left as it is. Port 0 lets the system choose a free one, and port_ then
// holds the real number; a failed bind leaves -1 and throws before any thread exists.
void ReadApiFixtureServer::start() {
    if (thread_.joinable()) return;
    port_ = options_.port == 0 ? server_->bind_to_any_port(options_.host)
                               : (server_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (port_ <= 0) throw std::runtime_error("read-API fixture cannot bind to " + options_.host);
    // Listening blocks until the server is stopped, hence the thread of its own.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the loop runs would be lost, leaving the thread serving for ever.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// After the join the thread is no longer joinable, so the destructor may follow an explicit stop.
void ReadApiFixtureServer::stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

// With port 0 in the options the address is known only once start has bound.
std::string ReadApiFixtureServer::baseUrl() const {
    return "http://" + options_.host + ":" + std::to_string(port_) + "/api";
}

// Returns a copy made under the lock, because handlers may append while the test reads.
std::vector<platform::RecordedRequest> ReadApiFixtureServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void ReadApiFixtureServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

std::vector<std::string> ReadApiFixtureServer::issuedTokens() const {
    std::lock_guard lock(mutex_);
    return issuedTokens_;
}

// Faults queue up in the order given and wait for requests whose path begins with the prefix.
void ReadApiFixtureServer::failNext(const std::string& pathPrefix, ReadApiFault fault, int count) {
    std::lock_guard lock(mutex_);
    faults_.push_back({pathPrefix, fault, count});
}

void ReadApiFixtureServer::record(const httplib::Request& request) {
    platform::RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    recorded.target = request.target;
    const size_t question = request.target.find('?');
    // The query is kept as sent, without its question mark: "/a?lang=fr" gives "lang=fr".
    if (question != std::string::npos) recorded.query = request.target.substr(question + 1);
    for (const auto& [name, value] : request.headers) recorded.headers.emplace(platform::headerNameAsSent(name), value);
    recorded.body = request.body;
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(recorded));
}

// The earliest matching fault wins, and a later one for the same path waits until it is used up.
// With a count of 2, the first request leaves 1 and the second erases the entry. The fault
// argument is written only when this returns true.
bool ReadApiFixtureServer::takeFault(const std::string& path, ReadApiFault& fault) {
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (path.rfind(it->pathPrefix, 0) != 0) continue;
        fault = it->fault;
        // Erasing invalidates the iterator, which is harmless only because the function returns
        // right after.
        if (--it->remaining <= 0) faults_.erase(it);
        return true;
    }
    return false;
}

void ReadApiFixtureServer::send(const httplib::Request& request, httplib::Response& response, const std::string& body,
                                const char* type) {
    ReadApiFault fault;
    if (!takeFault(request.path, fault)) {
        response.set_content(body, type);
        return;
    }
    answerWithFault(response, body, type, fault);
}

// The delay comes first and combines with each kind of fault. A status other than 200 replaces the
// body with an error, and only at 200 do truncated and then cutBody count; a fault with neither
// sends the whole body, merely late.
void ReadApiFixtureServer::answerWithFault(httplib::Response& response, std::string body, const char* type,
                                           const ReadApiFault& fault) {
    // The lock was released in takeFault, so other requests are served during this sleep.
    if (fault.delay.count() > 0) std::this_thread::sleep_for(fault.delay);
    response.status = fault.status;
    if (fault.status != 200) {
        response.set_content(json{{"error", "status " + std::to_string(fault.status)}}.dump(), kJson);
    } else if (fault.truncated) {
        // The length header matches the shortened body, so the transfer itself succeeds and only
        // the content is broken: 100 bytes arrive as a complete answer of 50.
        response.set_content(body.substr(0, body.size() / 2), type);
    } else if (fault.cutBody) {
        // The length promises the whole body; the provider stops half way, which closes the connection.
        auto shared = std::make_shared<std::string>(std::move(body));
        // The provider is called after this function has returned, so it shares ownership of the
        // body. The first call, at offset 0, writes half; the next finds a larger offset and gives
        // up.
        response.set_content_provider(shared->size(), type, [shared](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;
            sink.write(shared->data(), shared->size() / 2);
            return true;
        });
    } else {
        response.set_content(std::move(body), type);
    }
}

void ReadApiFixtureServer::answerLogin(const httplib::Request& request, httplib::Response& response) {
    // The device token must be signed with the shared secret and carry exactly the two device claims.
    const auto parts = deviceTokens_.verifiedParts(bearerOf(request));
    // The null check must stay first, as the later terms read through parts. Comparing whole key
    // sets refuses an extra claim as well as a missing one.
    const bool wellFormed = parts && keysOf(parts->header) == std::set<std::string>{"alg", "typ"} &&
                            keysOf(parts->payload) == std::set<std::string>{"device_id", "device_type"} &&
                            parts->payload["device_id"].is_string() && parts->payload["device_type"].is_string();
    if (!wellFormed) {
        response.status = 401;
        response.set_content(json{{"error", "invalid device token"}}.dump(), kJson);
        return;
    }
    // The nonce makes each login's token different, even for the same device.
    const std::string token = accessTokens_.mintWithRawPayload(
        json{{"device_id", parts->payload["device_id"]}, {"nonce", platform::randomUuidString()}}.dump());
    {
        std::lock_guard lock(mutex_);
        // Listed before the answer goes out, so a client that holds the token finds it in
        // issuedTokens; a token whose answer a fault replaces is listed too.
        issuedTokens_.push_back(token);
    }
    send(request, response, json{{"token", token}}.dump(), kJson);
}

bool ReadApiFixtureServer::acceptsAccessToken(const httplib::Request& request) const {
    return accessTokens_.verifiedParts(bearerOf(request)).has_value();
}

void ReadApiFixtureServer::answerUpload(const httplib::Request& request, httplib::Response& response) {
    // Both refusals come before send, so a rejected upload uses up no fault.
    if (!acceptsAccessToken(request)) {
        response.status = 403;
        response.set_content(json{{"error", "forbidden"}}.dump(), kJson);
        return;
    }
    if (!json::accept(request.body)) {
        response.status = 400;
        response.set_content(json{{"error", "body is not JSON"}}.dump(), kJson);
        return;
    }
    send(request, response, "{}", kJson);
}

void ReadApiFixtureServer::answerIssue(const httplib::Request& request, httplib::Response& response) {
    if (!acceptsAccessToken(request)) {
        response.status = 403;
        response.set_content(json{{"error", "forbidden"}}.dump(), kJson);
        return;
    }
    if (!json::accept(request.body)) {
        response.status = 400;
        response.set_content(json{{"error", "body is not JSON"}}.dump(), kJson);
        return;
    }
    // An accepted report has no content.
    ReadApiFault fault;
    // Bypasses send because success here is a bare 204; "{}" is only what a fault cuts, delays or
    // replaces.
    if (takeFault(request.path, fault)) {
        answerWithFault(response, "{}", kJson, fault);
    } else {
        response.status = 204;
    }
}

void ReadApiFixtureServer::installRoutes() {
    httplib::Server& server = *server_;
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        if (!options_.compressAnswers) platform::answerUncompressed(request);
        // Unhandled lets the request go on to its route.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Runs after the route's handler, so a request held by a delay fault is logged only once the
    // delay is over. Unmatched paths are logged too.
    server.set_post_routing_handler([this](const httplib::Request& request, httplib::Response&) { record(request); });
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // Handlers that wrote their own error text keep it; this fills the bare 404s.
        if (response.body.empty())
            response.set_content(json{{"error", "status " + std::to_string(response.status)}}.dump(), kJson);
    });
    const ReadApiDataset& data = options_.dataset;
    // Answers an airport's body, or 404 when the code names no airport.
    auto perAirport = [this, &data](std::string ReadApiAirport::*body, const char* type = kJson) {
        // The member pointer picks which body this route serves. The dataset is held by reference,
        // which is sound because options_ lives as long as the server.
        return [this, &data, body, type](const httplib::Request& request, httplib::Response& response) {
            const ReadApiAirport* airport = data.airport(request.matches[1]);
            if (!airport) {
                response.status = 404;
                return;
            }
            send(request, response, airport->*body, type);
        };
    };

    server.Post("/api/v1/auth/login", [this](const auto& rq, auto& rs) { answerLogin(rq, rs); });
    server.Get(R"(/api/v1/airports/orbena/mapping/([^/]+))", [this, &data](const auto& rq, auto& rs) {
        const ReadApiAirport* airport = data.airportOfKitBuilding(rq.matches[1]);
        if (!airport) {
            rs.status = 404;
            return;
        }
        send(rq, rs, airport->mapping, kJson);
    });
    // The code cannot contain a slash and the whole path must match, so this route does not catch
    // the longer airport paths.
    server.Get(R"(/api/v1/airports/([^/]+))", [this, &data](const auto& rq, auto& rs) {
        const ReadApiAirport* airport = data.airport(rq.matches[1]);
        if (!airport) {
            rs.status = 404;
            return;
        }
        // Parsed anew for each request, so the stored body stays unchanged. The address is filled
        // in here because the port is unknown when the routes are installed.
        json answer = json::parse(airport->airport);
        if (answer.contains("cartography_url")) {
            answer["cartography_url"] = baseUrl() + "/v1/airports/" + airport->icao + "/cartography";
        }
        // The answer is in the first language asked for.
        const std::string languages = rq.get_param_value("lang");
        // "fr,en" gives "fr"; without a comma the whole value is taken.
        if (!languages.empty()) answer["lang"] = languages.substr(0, languages.find(','));
        send(rq, rs, answer.dump(), kJson);
    });
    server.Get(R"(/api/v1/airports/([^/]+)/geofencing)", perAirport(&ReadApiAirport::geofencing));
    server.Get(R"(/api/v1/airports/([^/]+)/accesscontrols)", perAirport(&ReadApiAirport::accessControls));
    server.Get(R"(/api/v1/airports/([^/]+)/cartography)", perAirport(&ReadApiAirport::cartography, "application/zip"));
    server.Get("/api/v2/pois/catalog",
               [this, &data](const auto& rq, auto& rs) { send(rq, rs, data.catalogue, kJson); });
    server.Get(R"(/api/v2/pois/([^/]+)/list)", perAirport(&ReadApiAirport::pois));
    server.Get(R"(/api/v3/elements/([^/]+)/points)", perAirport(&ReadApiAirport::elements));
    server.Post("/api/v1/dataingestion/insert", [this](const auto& rq, auto& rs) { answerUpload(rq, rs); });
    // The last segment may be empty, so "/api/v1/issues/" is accepted too.
    server.Post(R"(/api/v1/issues/[^/]*)", [this](const auto& rq, auto& rs) { answerIssue(rq, rs); });
}

}  // namespace readapi
