#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "SessionFixture.h"
#include "platform/testing/MalformedReplyServer.h"
#include "platform/network/MultipartFormData.h"
#include "platform/network/TrustedCertificates.h"
#include "platform/network/URLError.h"
#include "platform/network/URLLog.h"

namespace platform::test {
namespace {

using namespace std::chrono_literals;

class URLSessionTest : public SessionFixture {};

TEST_F(URLSessionTest, HandsStatusBodyAndHeadersOfEveryAnswerWithoutError) {
    struct Case {
        int status;
        std::string body;
    };
    const std::vector<Case> cases{
        {200, "{\"ok\":true}"}, {204, ""}, {403, "forbidden"}, {404, "missing"}, {500, "boom"}};
    for (const auto& c : cases) {
        const std::string path = "/status/" + std::to_string(c.status);
        server.answer("GET", path, ScriptedAnswer(c.status, c.body).withHeader("X-Kind", "test"));
        const Fetched fetched = fetch(request(path));
        SCOPED_TRACE(c.status);
        ASSERT_TRUE(fetched.response);
        EXPECT_FALSE(fetched.error);
        EXPECT_EQ(fetched.response->statusCode, c.status);
        EXPECT_EQ(fetched.response->value("x-kind"), "test");
        EXPECT_EQ(fetched.text(), c.body);
    }
}

TEST_F(URLSessionTest, AcceptsEveryEncodingAndHandsTheSameBodyPlainOrCompressed) {
    const std::string json = "{\"names\":[" + std::string(4000, ' ') + "\"cafe\"]}";
    server.answer("GET", "/plain", ScriptedAnswer(200, json).withContentType("application/json"));
    const Fetched plain = fetch(request("/plain"));
    ASSERT_TRUE(plain.response);
    EXPECT_FALSE(plain.response->value("Content-Encoding")) << "the test server answers plain unless asked";
    EXPECT_EQ(plain.text(), json);

    server.compressAnswers();
    server.answer("GET", "/packed", ScriptedAnswer(200, json).withContentType("application/json"));
    const Fetched packed = fetch(request("/packed"));
    ASSERT_TRUE(packed.response);
    EXPECT_TRUE(packed.response->value("Content-Encoding"));
    EXPECT_EQ(packed.text(), json);

    // The client's offer is recorded as sent, though the server set it aside for the plain answer.
    for (const RecordedRequest& received : server.requests()) EXPECT_NE(received.header("Accept-Encoding"), "");
}

TEST_F(URLSessionTest, SharedSessionCompletesOnItsOwnQueueNotTheMainOne) {
    server.answer("GET", "/v2/pois/catalog", ScriptedAnswer(200, "[]"));
    auto shared = URLSession::shared();
    EXPECT_EQ(shared, URLSession::shared());
    bool done = false;
    bool onSessionQueue = false;
    bool onMain = true;
    shared
        ->dataTask(request("/v2/pois/catalog"),
                   [&](auto body, auto, auto) {
                       onSessionQueue = shared->delegateQueue().isCurrent();
                       onMain = DispatchQueue::main().isCurrent();
                       done = body.has_value();
                   })
        ->resume();
    ASSERT_TRUE(executor.runUntil([&] { return done; }));
    EXPECT_TRUE(onSessionQueue);
    EXPECT_FALSE(onMain);
}

TEST_F(URLSessionTest, SendsMethodHeadersAndBodyAsGiven) {
    server.answer("POST", "/v1/auth/login", ScriptedAnswer(200, "{}"));
    URLRequest login = request("/v1/auth/login");
    login.httpMethod = "POST";
    login.setValue("application/json; charset=UTF-8", "Content-Type");
    login.setValue("Orbena SDK/1.0", "User-Agent");
    login.httpBody = bytesOf("{\"device\":\"x\"}");
    ASSERT_EQ(fetch(login).response->statusCode, 200);

    const auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].header("Content-Type"), "application/json; charset=UTF-8");
    EXPECT_EQ(received[0].header("User-Agent"), "Orbena SDK/1.0");
    EXPECT_EQ(received[0].body, "{\"device\":\"x\"}");
}

TEST_F(URLSessionTest, OnlyReadsFollowRedirects) {
    struct Case {
        const char* method;
        int status;
    };
    const Case cases[] = {{"GET", 200}, {"POST", 302}, {"PUT", 307}, {"DELETE", 301}};
    for (const Case& c : cases) {
        server.answer(c.method, "/moved",
                      ScriptedAnswer(c.status == 200 ? 302 : c.status).withHeader("Location", server.url("/landing")));
        server.answer(c.method, "/landing", ScriptedAnswer(200));
        server.answer("GET", "/landing", ScriptedAnswer(200));
        const std::size_t before = server.requests().size();
        URLRequest moved = request("/moved");
        moved.httpMethod = c.method;
        if (std::string(c.method) != "GET") moved.httpBody = bytesOf("batch");
        const Fetched fetched = fetch(moved);
        ASSERT_TRUE(fetched.response) << c.method;
        EXPECT_EQ(fetched.response->statusCode, c.status) << c.method;
        EXPECT_EQ(server.requests().size() - before, c.status == 200 ? 2u : 1u) << c.method;
    }
}

TEST_F(URLSessionTest, AnswerSlowerThanTheTimeoutFailsWithTimedOut) {
    server.answer("GET", "/slow", ScriptedAnswer(200, "late").after(3s));
    URLRequest slow = request("/slow");
    slow.timeoutInterval = 0.3;  // stands for the production 60 s, in short real time
    const auto started = std::chrono::steady_clock::now();
    const Fetched fetched = fetch(slow);
    ASSERT_TRUE(fetched.error);
    EXPECT_EQ(fetched.error->domain, kURLErrorDomain);
    EXPECT_EQ(fetched.error->code, URLErrorCode::timedOut);
    EXPECT_FALSE(fetched.body);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
}

TEST_F(URLSessionTest, WholeExchangeLimitEndsAnAnswerBeforeTheIdleTimeoutWould) {
    server.answer("GET", "/slow", ScriptedAnswer(200, "late").after(3s));
    URLRequest slow = request("/slow");
    slow.timeoutInterval = 30;
    slow.totalTimeoutInterval = 0.3;
    const Fetched fetched = fetch(slow);
    ASSERT_TRUE(fetched.error);
    EXPECT_EQ(fetched.error->code, URLErrorCode::timedOut);
}

TEST_F(URLSessionTest, TransportFailuresMapToTheirURLErrorCodes) {
    int closedPort = 0;
    {
        TestServer gone;
        closedPort = gone.port();
    }
    server.answer("GET", "/dropped", ScriptedAnswer(200, "never sent").dropped());
    server.answer("GET", "/to-ftp", ScriptedAnswer(302).withHeader("Location", "ftp://127.0.0.1/file"));
    MalformedReplyServer malformed;
    MalformedReplyServer notHttp(MalformedReplyServer::Reply::notHttp);
    struct Case {
        std::string url;
        std::int64_t code;
    };
    const std::vector<Case> cases{
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/x", URLErrorCode::cannotConnectToHost},
        {server.url("/dropped"), URLErrorCode::networkConnectionLost},
        {malformed.baseUrl() + "/x", URLErrorCode::badServerResponse},
        {notHttp.baseUrl() + "/x", URLErrorCode::badServerResponse},
        {server.url("/to-ftp"), URLErrorCode::unsupportedURL},
        {"ftp://127.0.0.1/file", URLErrorCode::unsupportedURL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const Fetched fetched = fetch(URLRequest(*URL::fromString(c.url)));
        ASSERT_TRUE(fetched.error);
        EXPECT_EQ(fetched.error->code, c.code);
        EXPECT_EQ(fetched.error->userInfo.at(kURLErrorFailingURLStringKey), Value(c.url));
        EXPECT_FALSE(fetched.response);
    }
}

TEST_F(URLSessionTest, WithoutAnyNetworkTasksFailAsNotConnectedAndSendNothing) {
    server.answer("GET", "/airports", ScriptedAnswer(200, "[]"));
    Reachability::setNetworkStatus(NetworkStatus::NotReachable);
    const Fetched offline = fetch(request("/airports"));
    ASSERT_TRUE(offline.error);
    EXPECT_EQ(offline.error->domain, kURLErrorDomain);
    EXPECT_EQ(offline.error->code, URLErrorCode::notConnectedToInternet);
    EXPECT_TRUE(server.requests().empty());

    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(fetch(request("/airports")).text(), "[]");
}

TEST_F(URLSessionTest, ServerCertificatesAreAlwaysVerified) {
    const auto folder = std::filesystem::temp_directory_path() / ("palvexa-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "other");
    const TlsIdentity identity = TlsIdentity::selfSigned(folder);
    TestServer secure(identity);
    secure.answer("GET", "/v1/airports/LEMD", ScriptedAnswer(200, "{}"));

    const Fetched fetched = fetch(URLRequest(*URL::fromString(secure.url("/v1/airports/LEMD"))));
    ASSERT_TRUE(fetched.error);
    EXPECT_EQ(fetched.error->code, URLErrorCode::serverCertificateUntrusted);
    EXPECT_TRUE(secure.requests().empty());

    // Trusting the server's own certificate lets the same request through, still verified.
    TrustedCertificates::useFileForTesting(identity.certificate);
    EXPECT_EQ(fetch(URLRequest(*URL::fromString(secure.url("/v1/airports/LEMD")))).text(), "{}");
    TestServer other(TlsIdentity::selfSigned(folder / "other"));
    other.answer("GET", "/v1/airports/LEMD", ScriptedAnswer(200, "{}"));
    const Fetched stranger = fetch(URLRequest(*URL::fromString(other.url("/v1/airports/LEMD"))));
    ASSERT_TRUE(stranger.error);
    EXPECT_EQ(stranger.error->code, URLErrorCode::serverCertificateUntrusted);
    TrustedCertificates::useFileForTesting(std::nullopt);
    std::filesystem::remove_all(folder);
}

TEST_F(URLSessionTest, LargeBodiesTravelIntactBothWays) {
    const std::string large = patternedText(6 * 1024 * 1024 + 17);
    server.answer("GET", "/big", ScriptedAnswer(200, large).inChunksOf(64 * 1024));
    EXPECT_EQ(fetch(request("/big")).text(), large);

    server.answer("PUT", "/big", ScriptedAnswer(201));
    URLRequest put = request("/big");
    put.httpMethod = "PUT";
    put.httpBody = bytesOf(large);
    EXPECT_EQ(fetch(put).response->statusCode, 201);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(server.requests()[1].body == large);
}

TEST_F(URLSessionTest, MultipartUploadArrivesByteForByte) {
    server.answer("POST", "/api/v1/buildings/7/sim_files", ScriptedAnswer(200, "{}"));
    MultipartFormData form("---------------------------7A0E5C1F-3B2D-4E8A-9C6B-1D2E3F405162");
    const std::string zip = patternedText(70'000);
    form.addFile("sim_file[attachment]", "sims.zip", "application/octet-stream", bytesOf(zip));
    const Data body = form.body();

    URLRequest upload = request("/api/v1/buildings/7/sim_files");
    upload.httpMethod = "POST";
    upload.setValue(form.contentType(), "Content-Type");
    upload.setValue(std::to_string(body.size()), "Content-Length");
    Fetched fetched;
    session
        ->uploadTask(upload, body,
                     [&](auto, auto response, auto error) {
                         fetched = Fetched{true, std::nullopt, response, error};
                     })
        ->resume();
    ASSERT_TRUE(executor.runUntil([&] { return fetched.done; }));
    ASSERT_EQ(fetched.response->statusCode, 200);

    const auto received = server.requests().at(0);
    const std::string expected = "\r\n--" + form.boundary() +
                                 "\r\nContent-Disposition: form-data; name=\"sim_file[attachment]\"; "
                                 "filename=\"sims.zip\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                                 zip + "\r\n--" + form.boundary() + "--\r\n";
    EXPECT_TRUE(received.body == expected);
    EXPECT_EQ(received.header("Content-Type"), "multipart/form-data; boundary=" + form.boundary());
    EXPECT_EQ(received.header("Content-Length"), std::to_string(expected.size()));
}

TEST_F(URLSessionTest, ListsUnfinishedTasksUntilTheyComplete) {
    server.answer("GET", "/wait", ScriptedAnswer(200, "done").after(400ms));
    Fetched first;
    Fetched cancelled;
    auto running = session->dataTask(request("/wait"), [&](auto b, auto r, auto e) { first = {true, b, r, e}; });
    auto suspended = session->dataTask(request("/never"));
    auto doomed = session->dataTask(request("/wait"), [&](auto b, auto r, auto e) { cancelled = {true, b, r, e}; });
    running->resume();
    doomed->resume();

    auto listed = session->allTasks();
    EXPECT_EQ(listed.size(), 3u);
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                            [&](auto& t) { return t->currentRequest().url.absoluteString() == server.url("/never"); }));
    EXPECT_EQ(suspended->state(), URLSessionTask::State::suspended);

    ASSERT_TRUE(server.waitForRequests(2, 5s));  // both are on the wire, waiting for answers
    doomed->cancel();
    ASSERT_TRUE(executor.runUntil([&] { return first.done && cancelled.done; }));
    EXPECT_EQ(first.text(), "done");
    EXPECT_EQ(cancelled.error->code, URLErrorCode::cancelled);
    EXPECT_EQ(running->state(), URLSessionTask::State::completed);

    std::vector<std::shared_ptr<URLSessionTask>> later;
    bool handed = false;
    session->getAllTasks([&](auto tasks) {
        later = std::move(tasks);
        handed = true;
    });
    ASSERT_TRUE(executor.runUntil([&] { return handed; }));
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0], suspended);
}

// A driver of virtual time that waits for no unanswered task must find every answer handled,
// not merely arrived: the count falls only once the completion has run on its queue.
TEST_F(URLSessionTest, CountsATaskAsUnansweredUntilItsAnswerIsHandled) {
    server.answer("GET", "/quick", ScriptedAnswer(200, "done"));
    const std::size_t before = URLSession::unansweredTaskCount();
    session->dataTask(request("/never"))->cancel();
    EXPECT_EQ(URLSession::unansweredTaskCount(), before) << "a task never sent is never awaited";

    Fetched fetched;
    session->dataTask(request("/quick"), [&](auto b, auto r, auto e) { fetched = {true, b, r, e}; })->resume();
    session->dataTask(request("/quick"))->resume();  // no completion, no delegate
    EXPECT_EQ(URLSession::unansweredTaskCount(), before + 2);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (executor.pendingTaskCount() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(executor.pendingTaskCount(), 3u) << "both answers in: one completion and two handovers queued";
    EXPECT_EQ(URLSession::unansweredTaskCount(), before + 2) << "arrived is not yet handled";
    executor.runUntilIdle();
    EXPECT_TRUE(fetched.done);
    EXPECT_EQ(URLSession::unansweredTaskCount(), before);
}

TEST_F(URLSessionTest, LogLinesNeverCarryTheAuthorizationValue) {
    CapturedURLLog log;
    server.answer("POST", "/v1/dataingestion/insert", ScriptedAnswer(200));
    URLRequest post = request("/v1/dataingestion/insert");
    post.httpMethod = "POST";
    post.setValue("Bearer eyJhbGciOiJIUzUxMiJ9.secret-token", "Authorization");
    post.setValue("application/json", "Content-Type");
    fetch(post);
    const auto lines = log.lines();

    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](auto& l) {
        return l.find("Authorization: <redacted>") != std::string::npos &&
               l.find("Content-Type: application/json") != std::string::npos;
    }));
    // The header itself still went out.
    EXPECT_EQ(server.requests().at(0).header("Authorization"), "Bearer eyJhbGciOiJIUzUxMiJ9.secret-token");
}

TEST_F(URLSessionTest, LogLinesAndErrorsNeverCarryAPasswordFromTheAddress) {
    CapturedURLLog log;
    server.answer("GET", "/v1/airports", ScriptedAnswer(200, "[]"));
    server.answer("GET", "/v1/slow", ScriptedAnswer(200, "late").after(3s));
    const std::string withPassword = "http://user:s3cret@127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(fetch(URLRequest(*URL::fromString(withPassword + "/v1/airports"))).text(), "[]");
    URLRequest slow(*URL::fromString(withPassword + "/v1/slow"));
    slow.timeoutInterval = 0.3;
    const Fetched failed = fetch(slow);
    const auto lines = log.lines();

    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->userInfo.at(kURLErrorFailingURLStringKey).asString()->find("s3cret"), std::string::npos);
    ASSERT_GE(lines.size(), 4u);
    for (const auto& line : lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

}  // namespace
}  // namespace platform::test
