#pragma once

#include "CloudDataset.h"
#include "FixtureToken.h"
#include "platform/testing/TestServer.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace fixture {

// The credentials the server accepts.
struct FixtureAccount {
    std::string email = "kit-demo@palvexa.test";
    std::string apiKey = "5f1d3c0b8a2e4d6f9b7c1a3e5d7f9b1c3e5a7c9e1b3d5f7a9c1e3b5d7f9a1c3e";
    std::string user = "operator@palvexa.test";
    std::string password = "fixture-password";
    std::string organizationUuid = "0e6f4a52-0000-4000-8000-0000000000aa";
};

using RecordedRequest = platform::RecordedRequest;

// A loopback stand-in for the kit cloud: token calls with Basic credentials, every operation
// path behind a bearer token, JSON answers from a dataset, multipart and JSON uploads.
class FixtureServer {
public:
    struct Options {
        CloudDataset dataset = makeSmallDataset();
        FixtureAccount account;
        int64_t tokenLifetimeSeconds = 3600;
        int64_t serverClockOffsetSeconds = 0;  // the cloud's clock minus the host's
        std::string host = "127.0.0.1";
        int port = 0;  // 0: any free port
        // Text and JSON answers compressed in an encoding the request accepts; plain by default, as
        // compressing takes more CPU than the rest of a test.
        bool compressAnswers = false;
    };

    explicit FixtureServer(Options options);
    FixtureServer();
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    // Binds and serves on a background thread; throws when the port cannot be bound.
    void start();
    void stop();
    int port() const { return port_; }
    std::string baseUrl() const;
    const FixtureAccount& account() const { return options_.account; }

    std::vector<RecordedRequest> requests() const;
    void clearRequests();
    int tokenCalls() const;
    // The most requests the server was handling at the same moment.
    int maxConcurrentRequests() const;

    // Test hooks.
    void failNext(const std::string& pathPrefix, int status, int count = 1);
    void setTokenLifetime(int64_t seconds);
    // Tokens minted from now on carry this payload text instead of the claims.
    void setRawTokenPayload(std::optional<std::string> payload);

private:
    struct ScriptedFailure {
        std::string pathPrefix;
        int status;
        int remaining;
    };

    void installRoutes();
    void record(const httplib::Request& request);
    bool applyScriptedFailure(const httplib::Request& request, httplib::Response& response);
    bool authorizeBearer(const httplib::Request& request, httplib::Response& response) const;
    void answerToken(const httplib::Request& request, httplib::Response& response, bool withApiKey);
    void answerJson(httplib::Response& response, const nlohmann::json& body) const;
    const CloudBuilding* findBuilding(const std::string& identifier) const;
    nlohmann::json buildingInfo(const CloudBuilding& building) const;
    int64_t serverNow() const;

    Options options_;
    TokenMinter minter_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    std::vector<ScriptedFailure> failures_;
    std::optional<std::string> rawTokenPayload_;
    int tokenCalls_ = 0;
    int activeRequests_ = 0;
    int maxConcurrentRequests_ = 0;
};

}  // namespace fixture
