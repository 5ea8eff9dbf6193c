#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/Reachability.h"
#include "platform/network/URLLog.h"
#include "platform/network/URLSession.h"
#include "platform/testing/TestServer.h"

namespace platform::test {

// What a data task's completion received.
struct Fetched {
    bool done = false;
    std::optional<Data> body;
    std::optional<HTTPURLResponse> response;
    std::optional<Error> error;

    std::string text() const { return body ? std::string(body->begin(), body->end()) : std::string(); }
};

// A loopback server, a session whose queue runs on the test's executor, and a helper that runs
// one data task to its completion.
class SessionFixture : public ::testing::Test {
protected:
    ManualExecutor executor;
    TestServer server;
    std::shared_ptr<URLSession> session = URLSession::make(URLSessionConfiguration::defaultConfiguration());

    // The host's own interfaces decide the status otherwise; these tests need a network.
    void SetUp() override { Reachability::setNetworkStatus(NetworkStatus::ReachableViaWiFi); }

    URLRequest request(const std::string& path) const { return URLRequest(*URL::fromString(server.url(path))); }

    Fetched fetch(URLRequest request) { return fetchWithTask(std::move(request)).first; }

    // The same, handing back the finished task as well.
    std::pair<Fetched, std::shared_ptr<URLSessionDataTask>> fetchWithTask(URLRequest request) {
        Fetched fetched;
        auto task = session->dataTask(std::move(request), [&](auto body, auto response, auto error) {
            fetched = Fetched{true, std::move(body), std::move(response), std::move(error)};
        });
        task->resume();
        EXPECT_TRUE(executor.runUntil([&] { return fetched.done; }, 20.0));
        return {fetched, task};
    }
};

// The URL layer's log lines, collected while it lives.
class CapturedURLLog {
public:
    CapturedURLLog() {
        setURLLogSink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~CapturedURLLog() { setURLLogSink(nullptr); }

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

inline Data bytesOf(const std::string& text) { return Data(text.begin(), text.end()); }

// Deterministic bytes of every value, so a shifted or dropped piece shows.
inline std::string patternedText(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return text;
}

}  // namespace platform::test
