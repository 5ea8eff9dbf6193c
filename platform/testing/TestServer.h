#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace platform {

// What the server sends back for one scripted method and path.
struct ScriptedAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0};            // wait this long before answering
    bool drop = false;                             // send the headers, then close before the body
    std::size_t chunkSize = 0;                     // hand the body out in pieces of this size (0: whole)
    bool endless = false;                          // repeat the body without end, until the client goes away
    std::chrono::milliseconds trickleInterval{0};  // send one byte, then wait this long, and so on

    explicit ScriptedAnswer(int status = 200, std::string body = {}) : status(status), body(std::move(body)) {}
    ScriptedAnswer& withContentType(std::string type) {
        contentType = std::move(type);
        return *this;
    }
    ScriptedAnswer& withHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    ScriptedAnswer& after(std::chrono::milliseconds wait) {
        delay = wait;
        return *this;
    }
    ScriptedAnswer& dropped() {
        drop = true;
        return *this;
    }
    ScriptedAnswer& inChunksOf(std::size_t size) {
        chunkSize = size;
        return *this;
    }
    ScriptedAnswer& repeatedEndlessly() {
        endless = true;
        return *this;
    }
    ScriptedAnswer& trickling(std::chrono::milliseconds everyByte) {
        trickleInterval = everyByte;
        return *this;
    }

    // A small gzip-encoded answer (Content-Encoding: gzip) that unpacks to `decodedSize` zero bytes.
    static ScriptedAnswer gzipBomb(std::size_t decodedSize);
};

// One request as the server received it.
struct RecordedRequest {
    std::string method;
    std::string path;                                 // decoded, without the query
    std::string target;                               // as sent: encoded, with the query
    std::string query;                                // the raw text after '?', empty when none
    std::multimap<std::string, std::string> headers;  // names as sent
    std::string body;

    // First value of a header, compared without case; empty when absent.
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const;
};

// PEM files of a certificate and its private key, for a server that speaks HTTPS.
struct TlsIdentity {
    std::filesystem::path certificate;
    std::filesystem::path privateKey;

    // A fresh self-signed identity for 127.0.0.1, written into `folder`; no client trusts it.
    static TlsIdentity selfSigned(const std::filesystem::path& folder);
};

// A real HTTP (or, given an identity, HTTPS) server on 127.0.0.1 and a free port, for tests only. Requests to paths that were
// not scripted get 404. Answers for one method and path are played in order; the last repeats. Answers go out
// uncompressed unless compressAnswers() is called.
class TestServer {
public:
    TestServer();
    explicit TestServer(const TlsIdentity& identity);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return port_; }
    std::string baseUrl() const;  // http:// or https:// with 127.0.0.1 and the port
    std::string url(const std::string& path) const { return baseUrl() + path; }

    void answer(const std::string& method, const std::string& path, ScriptedAnswer answer);
    void answerSequence(const std::string& method, const std::string& path, std::vector<ScriptedAnswer> answers);
    // From now on text and JSON answers are compressed in an encoding the request accepts.
    void compressAnswers() { compressAnswers_ = true; }

    std::vector<RecordedRequest> requests() const;
    // Waits (real time) until at least `count` requests arrived; false on timeout.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    explicit TestServer(std::unique_ptr<httplib::Server> server, std::string scheme);

    struct Script {
        std::vector<ScriptedAnswer> answers;
        std::size_t next = 0;
    };

    void handle(const httplib::Request& request, httplib::Response& response);
    bool nextAnswer(const std::string& method, const std::string& path, ScriptedAnswer& out);
    void waitUnlessStopping(std::chrono::milliseconds delay);
    bool isStopping() const;
    void sendEndlessly(ScriptedAnswer answer, httplib::Response& response);
    void sendTrickling(ScriptedAnswer answer, httplib::Response& response);

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    std::thread listener_;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::pair<std::string, std::string>, Script> scripts_;
    std::vector<RecordedRequest> requests_;
    bool stopping_ = false;
    std::atomic<bool> compressAnswers_ = false;
};

}  // namespace platform
