#pragma once
// A loopback server that answers every connection with a reply no HTTP client can read (a header
// line without a colon, or no HTTP at all), for tests of how a bad server response is reported.
#include <atomic>
#include <string>
#include <thread>

namespace platform {

class MalformedReplyServer {
public:
    enum class Reply { headerLineWithoutColon, notHttp };

    // Listens on 127.0.0.1 and a free port; throws when it cannot.
    explicit MalformedReplyServer(Reply reply = Reply::headerLineWithoutColon);
    ~MalformedReplyServer();
    MalformedReplyServer(const MalformedReplyServer&) = delete;
    MalformedReplyServer& operator=(const MalformedReplyServer&) = delete;

    int port() const { return port_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int connections() const { return connections_; }

private:
    void serve();

    const char* reply_;
    int listening_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

}  // namespace platform
