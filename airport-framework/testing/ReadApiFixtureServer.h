#pragma once
// A loopback stand-in for the airport operator's read API: the signed-token login, every GET
// endpoint of the product's client, the cartography archive, and the two POST endpoints (position
// batches, and issue reports, which it accepts with 204) behind the access token. It records what it
// receives and fails on demand, so each back end can be made to fail alone.
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FixtureToken.h"
#include "ReadApiDataset.h"
#include "platform/testing/TestServer.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace readapi {

// How the next matching requests are answered instead of the normal answer.
struct ReadApiFault {
    int status = 200;
    std::chrono::milliseconds delay{0};
    bool cutBody = false;    // announce the whole body, send half of it, then close
    bool truncated = false;  // a complete answer whose body is only the first half

    static ReadApiFault withStatus(int status) { return {status}; }
    static ReadApiFault delayedBy(std::chrono::milliseconds delay) { return {200, delay}; }
    static ReadApiFault cut() { return {200, {}, true}; }
    static ReadApiFault truncatedBody() { return {200, {}, false, true}; }
};

class ReadApiFixtureServer {
public:
    struct Options {
        ReadApiDataset dataset;
        // Keys the HMAC-SHA512 signature of the device tokens the login accepts.
        std::string tokenSecret = "read-api-fixture-secret";
        std::string host = "127.0.0.1";
        int port = 0;  // 0: any free port
        // Text and JSON answers compressed in an encoding the request accepts; plain by default, as
        // compressing takes more CPU than the rest of a test.
        bool compressAnswers = false;
    };

    explicit ReadApiFixtureServer(Options options);
    ~ReadApiFixtureServer();
    ReadApiFixtureServer(const ReadApiFixtureServer&) = delete;
    ReadApiFixtureServer& operator=(const ReadApiFixtureServer&) = delete;

    // Binds and serves on a background thread; throws when the port cannot be bound.
    void start();
    void stop();
    int port() const { return port_; }
    std::string baseUrl() const;  // ends in "/api", as the product's base address does

    std::vector<platform::RecordedRequest> requests() const;
    void clearRequests();
    // The access tokens handed out by successful logins, in order.
    std::vector<std::string> issuedTokens() const;

    // The next `count` requests whose path starts with `pathPrefix` get `fault`.
    void failNext(const std::string& pathPrefix, ReadApiFault fault, int count = 1);

private:
    struct ScriptedFault {
        std::string pathPrefix;
        ReadApiFault fault;
        int remaining;
    };

    void installRoutes();
    void record(const httplib::Request& request);
    bool takeFault(const std::string& path, ReadApiFault& fault);
    // The body is copied once, into the answer: the POI lists are megabytes.
    void send(const httplib::Request& request, httplib::Response& response, const std::string& body, const char* type);
    void answerLogin(const httplib::Request& request, httplib::Response& response);
    void answerWithFault(httplib::Response& response, std::string body, const char* type, const ReadApiFault& fault);
    void answerUpload(const httplib::Request& request, httplib::Response& response);
    void answerIssue(const httplib::Request& request, httplib::Response& response);
    bool acceptsAccessToken(const httplib::Request& request) const;

    Options options_;
    fixture::TokenMinter deviceTokens_;
    fixture::TokenMinter accessTokens_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::vector<platform::RecordedRequest> requests_;
    std::vector<ScriptedFault> faults_;
    std::vector<std::string> issuedTokens_;
};

}  // namespace readapi
