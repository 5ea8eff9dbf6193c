/*
 * Runs an httplib server on a loopback port in a background thread and plays scripted answers to
 * the requests that reach it. handle() records a request, wakes waitForRequests(), picks the next
 * answer for the method and path, then sets a plain body or a provider that httplib calls later.
 * Scripts, recorded requests and the stopping flag are shared between the test's thread and the
 * server's, so they are touched only under mutex_. The destructor raises that flag first, which
 * cuts short delayed, trickling and endless answers so that the listener can be joined.
 */
#include "platform/testing/TestServer.h"

// Debian's library is built with TLS support; the header then also declares SSLServer.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/testing/PlainAnswers.h"

namespace platform {

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts matter too: std::tolower is undefined for a negative char.
bool sameTextIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Cuts at the first '?' only, so "/a?b=1?c" gives "b=1?c"; a target that ends in '?' gives an
// empty string, as does one without it.
std::string queryOf(const std::string& target) {
    const auto mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

}  // namespace

std::string RecordedRequest::header(const std::string& name) const {
    // The map orders its names with case, so a lookup by key would miss "content-type" when asked
    // for "Content-Type"; hence the scan.
    for (const auto& [key, value] : headers) {
        if (sameTextIgnoringCase(key, name)) return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& entry) { return sameTextIgnoringCase(entry.first, name); });
}

TestServer::TestServer() : TestServer(std::make_unique<httplib::Server>(), "http") {}

TestServer::TestServer(const TlsIdentity& identity)
    : TestServer(std::make_unique<httplib::SSLServer>(identity.certificate.c_str(), identity.privateKey.c_str()),
                 "https") {}

TestServer::TestServer(std::unique_ptr<httplib::Server> server, std::string scheme)
    : server_(std::move(server)), scheme_(std::move(scheme)) {
    if (!server_->is_valid()) throw std::runtime_error("test server: cannot set up (bad TLS identity?)");
    server_->set_keep_alive_timeout(1);
    // httplib parses form and multipart bodies itself and keeps no raw bytes of them; tests need
    // the bytes exactly as sent, so the field is hidden before the body is read.
    server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        setHeaderAside(request, "Content-Type");
        if (!compressAnswers_) answerUncompressed(request);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    // One pattern per method that matches every path, so the script decides what exists.
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
    server_->Patch(".*", handler);
    // Binding before the thread starts fixes the port, so baseUrl() works as soon as the
    // constructor returns; a throw on failure also leaves no running thread behind.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server: cannot bind a loopback port");
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop() that comes before the accept loop runs would be missed, so wait for it.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestServer::~TestServer() {
    {
        // The flag changes under the mutex so that a handler between checking it and falling
        // asleep cannot miss the wake-up below.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    server_->stop();
    // The handlers use this object's members, so the thread must end before they are destroyed.
    if (listener_.joinable()) listener_.join();
}

std::string TestServer::baseUrl() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }

void TestServer::answer(const std::string& method, const std::string& path, ScriptedAnswer answer) {
    answerSequence(method, path, {std::move(answer)});
}

void TestServer::answerSequence(const std::string& method, const std::string& path,
                                std::vector<ScriptedAnswer> answers) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier script for the same key and starts from the first answer; an empty list
    // leaves the path answering 404.
    scripts_[{method, path}] = Script{std::move(answers), 0};
}

std::vector<RecordedRequest> TestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool TestServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

bool TestServer::nextAnswer(const std::string& method, const std::string& path, ScriptedAnswer& out) {
    std::lock_guard lock(mutex_);
    auto found = scripts_.find({method, path});
    if (found == scripts_.end() || found->second.answers.empty()) return false;
    Script& script = found->second;
    // With two answers, next goes 0, 1, 2 and stays at 2 while the index is held to 1: callers get
    // the first, the second, then the second again.
    out = script.answers[std::min(script.next, script.answers.size() - 1)];
    if (script.next < script.answers.size()) ++script.next;
    return true;
}

void TestServer::waitUnlessStopping(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, delay, [this] { return stopping_; });
}

void TestServer::handle(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded{request.method, request.path, request.target, queryOf(request.target), {}, request.body};
    for (const auto& [name, value] : request.headers) {
        recorded.headers.emplace(headerNameAsSent(name), value);
    }
    {
        // Recording comes before the delay and the reply, so waitForRequests() can return while
        // the client still waits for its answer.
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(recorded));
    }
    changed_.notify_all();

    ScriptedAnswer answer;
    if (!nextAnswer(request.method, request.path, answer)) {
        response.status = 404;
        response.set_content("not scripted", "text/plain");
        return;
    }
    if (answer.delay.count() > 0) waitUnlessStopping(answer.delay);

    response.status = answer.status;
    for (const auto& [name, value] : answer.headers) response.set_header(name, value);
    // The checks run in order of precedence: drop, endless, trickling, then chunks. A dropped
    // empty body still declares one byte, so that there is something to fail at.
    if (answer.drop) {
        // Declares a body and then fails to produce it: the connection closes mid-answer.
        response.set_content_provider(std::max<std::size_t>(answer.body.size(), 1), answer.contentType,
                                      [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }
    if (answer.endless) {
        sendEndlessly(std::move(answer), response);
        return;
    }
    if (answer.trickleInterval.count() > 0) {
        sendTrickling(std::move(answer), response);
        return;
    }
    if (answer.chunkSize == 0) {
        response.set_content(answer.body, answer.contentType);
        return;
    }
    // The provider runs after this method has returned, so the lambda shares ownership of the
    // body.
    auto body = std::make_shared<std::string>(std::move(answer.body));
    const std::size_t chunk = answer.chunkSize;
    response.set_content_provider(body->size(), answer.contentType,
                                  [body, chunk](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      // httplib passes the bytes still to send as length: a body
                                      // of 10 with chunk 4 goes out as 4, 4 and 2.
                                      const std::size_t size = std::min(chunk, length);
                                      return sink.write(body->data() + offset, size);
                                  });
}

void TestServer::sendEndlessly(ScriptedAnswer answer, httplib::Response& response) {
    auto piece =
        std::make_shared<std::string>(answer.body.empty() ? std::string(64 * 1024, 'x') : std::move(answer.body));
    response.set_chunked_content_provider(answer.contentType, [this, piece](std::size_t, httplib::DataSink& sink) {
        // A failed write means the client went away: that ends the answer.
        return !isStopping() && sink.write(piece->data(), piece->size());
    });
}

// Waits before each byte, the first included: 3 bytes at 100 ms take about 300 ms. Checking the
// flag after the wait keeps a wait cut short by shutdown from sending another byte.
void TestServer::sendTrickling(ScriptedAnswer answer, httplib::Response& response) {
    auto body = std::make_shared<std::string>(std::move(answer.body));
    const auto interval = answer.trickleInterval;
    response.set_content_provider(body->size(), answer.contentType,
                                  [this, body, interval](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      waitUnlessStopping(interval);
                                      return !isStopping() && sink.write(body->data() + offset, 1);
                                  });
}

bool TestServer::isStopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

}  // namespace platform
