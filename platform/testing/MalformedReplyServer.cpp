/*
 * Runs a small TCP server on its own thread that gives each accepted connection one fixed
 * malformed reply and closes it. The constructor listens and then starts serve(), which handles
 * one connection at a time. The destructor raises stopping_ and waits for the loop to notice.
 */
#include "platform/testing/MalformedReplyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

constexpr char kHeaderLineWithoutColon[] = "HTTP/1.1 200 OK\r\nthis line has no colon\r\nContent-Length: 0\r\n\r\n";
constexpr char kNotHttp[] = "SSH-2.0-loopback\r\nProtocol mismatch.\r\n";

// Reads until the end of the request head (or the client stops sending), so the client never
// sees its request cut off.
void readRequestHead(int connection) {
    std::string head;
    char buffer[1024];
    // Searches everything read so far, since the blank line may arrive split over two reads.
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd ready{connection, POLLIN, 0};
        // After a second of silence it gives up, and the reply is sent anyway.
        if (poll(&ready, 1, 1000) <= 0) return;
        const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0) return;
        head.append(buffer, static_cast<size_t>(count));
    }
}

}  // namespace

MalformedReplyServer::MalformedReplyServer(Reply reply)
    : reply_(reply == Reply::notHttp ? kNotHttp : kHeaderLineWithoutColon) {
    listening_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname reads back which one.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listening_ < 0 || bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listening_, 16) != 0 || getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when a constructor throws, so the socket is closed here.
        if (listening_ >= 0) close(listening_);
        throw std::runtime_error("malformed reply server: cannot listen on the loopback");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

MalformedReplyServer::~MalformedReplyServer() {
    stopping_ = true;
    // Joined before the socket is closed, so serve() never polls a closed descriptor.
    if (thread_.joinable()) thread_.join();
    close(listening_);
}

void MalformedReplyServer::serve() {
    while (!stopping_) {
        // Wakes up now and then to notice that the server is stopping.
        pollfd ready{listening_, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) continue;
        const int connection = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // Counted before replying, so a client holding its reply already finds itself in
        // connections().
        ++connections_;
        readRequestHead(connection);
        // MSG_NOSIGNAL turns a client that has hung up into an error instead of a SIGPIPE that
        // would end the test program.
        send(connection, reply_, std::strlen(reply_), MSG_NOSIGNAL);
        close(connection);
    }
}

}  // namespace platform
