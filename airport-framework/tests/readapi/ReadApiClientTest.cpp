// The read-API client over HTTP against a scripted loopback server.
#include <sys/stat.h>

#include <cstdio>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "Common/Console.h"
#include "Common/ReadApiSettings.h"
#include "Network/AccessTokenStore.h"
#include "Network/AirportLite.h"
#include "Network/DeviceToken.h"
#include "Network/DownloadProtocol.h"
#include "Network/LangParameter.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/network/URLError.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TestServer.h"

namespace palvexa {
namespace {

using namespace std::chrono_literals;
using platform::ScriptedAnswer;

constexpr const char* kSecret = "loopback-signing-secret";

// Gathers the three callback arguments into one value that a promise can carry to the test's
// thread.
template <typename Value>
struct Received {
    bool success = false;
    std::optional<Value> value;
    std::optional<ReadApiFailure> failure;
};

class ReadApiClient : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;
    platform::TestServer server;
    DownloadProtocol client;
    std::vector<std::string> consoleLines;
    std::mutex consoleMutex;

    void SetUp() override {
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        ReadApiSettings settings;
        settings.development = {server.url("/api"), kSecret};
        ReadApiSettings::use(settings);
        // French is not among the languages sent, so requests here carry `gl`, or `gl,es` where
        // more than one is asked for. The app's own `en` stays out because it is not a preferred
        // language.
        platform::setPreferredLanguages({"fr-FR", "gl-ES", "es-ES"});
        Locale::setAppLocalizations({"en"});
        // The sink captures the fixture, and `Console` keeps it in static state. TearDown
        // therefore has to clear it before the fixture is destroyed.
        Console::setSink([this](const std::string& line) {
            std::lock_guard lock(consoleMutex);
            consoleLines.push_back(line);
        });
    }
    void TearDown() override {
        Console::setSink(nullptr);
        ReadApiSettings::use(ReadApiSettings());
    }

    // Turns a callback method into a blocking call. The callback refers to the promise on this
    // stack frame, and `get()` keeps the frame alive until an answer is set. The client must
    // answer once only: a second `set_value` on the same promise throws.
    template <typename Value, typename Call>
    Received<Value> answer(Call call) {
        std::promise<Received<Value>> done;
        call([&](bool success, std::optional<Value> value, std::optional<ReadApiFailure> failure) {
            done.set_value({success, std::move(value), std::move(failure)});
        });
        auto future = done.get_future();
        EXPECT_EQ(future.wait_for(20s), std::future_status::ready);
        return future.get();
    }

    // Whether the login stored a token, once its answer has been handled.
    bool login() {
        std::promise<bool> stored;
        client.catchToken([&](bool done) { stored.set_value(done); });
        auto future = stored.get_future();
        EXPECT_EQ(future.wait_for(20s), std::future_status::ready);
        return future.get();
    }

    // Runs until the light airport has taken the answer in.
    void startAndWait(AirportLite& airport, const std::string& kitBuilding) {
        std::promise<void> applied;
        airport.startWith(kitBuilding, [&] { applied.set_value(); });
        EXPECT_EQ(applied.get_future().wait_for(20s), std::future_status::ready);
    }
};

// Runs PyJWT in a separate process and returns the claims as one line of JSON, with sorted keys so
// that it compares as text. Both arguments reach the shell unquoted, so they must be free of
// spaces and shell characters. A token that fails verification raises in Python; the error goes to
// stderr, which `popen` does not capture, and the result is empty.
std::string pythonVerifies(const std::string& token, const std::string& secret) {
    const std::string command = std::string(PALVEXA_SYSTEM_PYTHON) +
                                " -c 'import sys, jwt, json; print(json.dumps(jwt.decode(sys.argv[1], sys.argv[2], "
                                "algorithms=[\"HS512\"]), sort_keys=True))' " +
                                token + " " + secret;
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        // `fgets` reads at most 511 characters at a time, and appending joins the pieces of a
        // longer line.
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

TEST_F(ReadApiClient, LoginSendsASignedDeviceTokenThatAnIndependentPeerVerifies) {
    // A fixed identifier makes the claims predictable. The device object is shared, so the
    // identifier is cleared again once the login has used it.
    platform::Device::current().setIdentifierForVendor("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
    server.answer("POST", "/api/v1/auth/login", ScriptedAnswer(200, R"({"token":"abc"})"));
    EXPECT_TRUE(login());
    EXPECT_EQ(AccessTokenStore::read(), "Bearer abc");
    platform::Device::current().setIdentifierForVendor("");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string authorization = requests[0].header("Authorization");
    ASSERT_TRUE(authorization.starts_with("Bearer "));
    // Drops the seven characters of `Bearer ` and leaves the bare token.
    const std::string token = authorization.substr(7);
    EXPECT_TRUE(requests[0].body.empty());

    // Our own check of the parts and the signature.
    const auto firstDot = token.find('.');
    // A token is header, payload and signature joined by dots. The header ends at the first dot,
    // while the signature covers everything before the last one, that dot excluded.
    const auto lastDot = token.rfind('.');
    const auto header = platform::crypto::base64UrlDecode(token.substr(0, firstDot));
    ASSERT_TRUE(header);
    // Parsed objects are compared instead of text, so the order of the two header keys does not
    // matter.
    EXPECT_EQ(nlohmann::json::parse(header->begin(), header->end()),
              (nlohmann::json{{"alg", "HS512"}, {"typ", "JWT"}}));
    const auto signature = platform::crypto::hmacSha512(platform::crypto::bytesOf(kSecret),
                                                        platform::crypto::bytesOf(token.substr(0, lastDot)));
    EXPECT_EQ(platform::crypto::base64UrlEncode(signature), token.substr(lastDot + 1));
    // JWT uses base64url without padding, so an equals sign anywhere would mean a part was encoded
    // the wrong way.
    EXPECT_EQ(token.find('='), std::string::npos);

    // A peer nobody here wrote.
    EXPECT_EQ(pythonVerifies(token, kSecret),
              "{\"device_id\": \"3F2504E0-4F89-11D3-9A0C-0305E82C3301\", \"device_type\": \"iOS\"}\n");
    // Shows that the check above depends on the signature: the same token under another secret
    // yields no claims.
    EXPECT_EQ(pythonVerifies(token, "another-secret"), "");
    // An empty identifier is sent as `unknown`, so the claim is present in either case.
    EXPECT_EQ(pythonVerifies(makeDeviceToken("", kSecret), kSecret),
              "{\"device_id\": \"unknown\", \"device_type\": \"iOS\"}\n");

    // The stored token is its owner's alone.
    struct stat info {};
    ASSERT_EQ(stat(AccessTokenStore::file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST_F(ReadApiClient, LoginAnswersWithoutATokenKeepTheStoredOne) {
    AccessTokenStore::write("Bearer old");
    // The two answers fail differently. A 200 without a token is reported on the console, while a
    // 401 is refused for its status even though its body has a token, and it adds no line.
    server.answerSequence("POST", "/api/v1/auth/login",
                          {ScriptedAnswer(200, R"({"other":"x"})"), ScriptedAnswer(401, R"({"token":"no"})")});
    EXPECT_FALSE(login());
    EXPECT_EQ(consoleLines, (std::vector<std::string>{"Servicio cambiado sin aviso"}));
    EXPECT_FALSE(login());
    EXPECT_EQ(AccessTokenStore::read(), "Bearer old");
    EXPECT_EQ(consoleLines.size(), 1u);
}

TEST_F(ReadApiClient, EveryGetEndpointAsksItsAddressWithTheLanguageAndNoAuthorization) {
    AccessTokenStore::write("Bearer secret-token");
    server.answer("POST", "/api/v1/auth/login", ScriptedAnswer(200, R"({"token":"t"})"));
    server.answer("GET", "/api/v1/airports/LEMD", ScriptedAnswer(200, R"({"icao":"LEMD"})"));
    server.answer("GET", "/api/v2/pois/LEMD/list", ScriptedAnswer(200, R"({"features":[]})"));
    server.answer("GET", "/api/v2/pois/catalog",
                  ScriptedAnswer(200, R"([{"name":"A","featured":true,"id":1,"subcategories":[]}])"));
    server.answer("GET", "/api/v1/airports/LEMD/geofencing", ScriptedAnswer(200, R"({"type":"FC","features":[]})"));
    server.answer("GET", "/api/v1/airports/LEMD/accesscontrols", ScriptedAnswer(200, "raw bytes"));
    server.answer("GET", "/api/v3/elements/LEMD/points", ScriptedAnswer(200, R"({"type":"FC","features":[]})"));
    // Both spellings of the path are scripted, so a client that left the slash unencoded would
    // still get a 200. The difference shows up in the set of targets, which expects `kit%2F7`
    // alone.
    server.answer("GET", "/api/v1/airports/orbena/mapping/kit%2F7",
                  ScriptedAnswer(200, R"({"icao_code":"LEMD","buildings":[]})"));
    server.answer("GET", "/api/v1/airports/orbena/mapping/kit/7",
                  ScriptedAnswer(200, R"({"icao_code":"LEMD","buildings":[]})"));

    auto airport = answer<nlohmann::json>([&](auto done) { client.getAirportInfo("LEMD", done); });
    EXPECT_TRUE(airport.success);
    EXPECT_EQ((*airport.value)["icao"], "LEMD");
    // The airport request also stores the language value it used. It asks for several languages,
    // hence `gl,es`, while the other calls that send a language ask for one.
    EXPECT_EQ(platform::UserDefaults::standard().string(DownloadProtocol::kLastLanguageKey), "gl,es");
    // Without a language the call falls back to the preferred one, `gl`; an explicit `es` replaces
    // it. The two targets below show the difference.
    EXPECT_TRUE(answer<nlohmann::json>([&](auto done) { client.getPoisAirport("LEMD", std::nullopt, done); }).success);
    EXPECT_TRUE(answer<nlohmann::json>([&](auto done) { client.getPoisAirport("LEMD", "es", done); }).success);
    EXPECT_EQ(answer<std::vector<ServerCategory>>([&](auto done) { client.getPoisCatalog(done); }).value->size(), 1u);
    EXPECT_TRUE(
        answer<ServerGeofence>([&](auto done) { client.getAirportGeofence("LEMD", std::nullopt, done); }).success);
    const auto controls = answer<platform::Data>([&](auto done) { client.getAirportControls("LEMD", done); });
    EXPECT_EQ(std::string(controls.value->begin(), controls.value->end()), "raw bytes");
    EXPECT_TRUE(answer<ServerElements>([&](auto done) { client.getPlcAirport("LEMD", done); }).success);
    EXPECT_TRUE(answer<LitleAirportServiceResult>([&](auto done) {
                    client.getAirportBuildingFromOrbena("kit/7", done);
                }).success);

    // A multiset ignores arrival order but still counts repeats, so a GET sent twice would fail.
    // Logins are left out because they do carry an Authorization header.
    std::multiset<std::string> targets;
    for (const auto& request : server.requests()) {
        if (request.method == "POST") continue;
        targets.insert(request.target);
        EXPECT_FALSE(request.hasHeader("Authorization")) << request.target;
    }
    EXPECT_EQ(targets, (std::multiset<std::string>{
                           "/api/v1/airports/LEMD?building_bounds=true&lang=gl,es",
                           "/api/v2/pois/LEMD/list?lang=gl",
                           "/api/v2/pois/LEMD/list?lang=es",
                           "/api/v2/pois/catalog?lang=gl",
                           "/api/v1/airports/LEMD/geofencing?lang=gl",
                           "/api/v1/airports/LEMD/accesscontrols",
                           "/api/v3/elements/LEMD/points",
                           "/api/v1/airports/orbena/mapping/kit%2F7",
                       }));
    // The airport request also started a login.
    EXPECT_TRUE(server.waitForRequests(9, 10s));
}

TEST_F(ReadApiClient, OutsideValuesThatWouldChangeTheAddressFailAtOnceAndSendNothing) {
    const auto callerThread = std::this_thread::get_id();
    // The values break the four capital letters rule in different ways: a space, lower case, a
    // path step, too short, too long, and a query. Any of them placed in the address as it stands
    // could ask for something else.
    for (const std::string icao : {"LE MD", "lemd", "LEMD/../x", "LE", "LEMDX", "LEMD?x=1"}) {
        std::thread::id answeredOn;
        bool success = true;
        // The answer comes before the call returns, on the caller's thread, so plain locals can
        // take it without a promise. `success` starts as true so that a callback that never ran
        // would be noticed.
        client.getPlcAirport(icao, [&](bool ok, auto, auto) {
            success = ok;
            answeredOn = std::this_thread::get_id();
        });
        EXPECT_FALSE(success) << icao;
        EXPECT_EQ(answeredOn, callerThread) << icao;
    }
    bool success = true;
    // The ampersand would end the `lang` value and add a parameter of its own, so the language is
    // checked as the airport code is.
    client.getPoisAirport("LEMD", "es&x=1", [&](bool ok, auto, auto) { success = ok; });
    EXPECT_FALSE(success);
    client.getAirportBuildingFromOrbena("", [&](bool ok, auto, auto) { success = ok; });
    EXPECT_FALSE(success);
    std::optional<platform::Error> error;
    client.makeCallTo("not a url", {}, HTTPMethod::GET, std::nullopt, [&](auto, auto, auto e) { error = e; });
    EXPECT_EQ(error, platform::Error("bad", 0));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ReadApiClient, FailedAnswersReachTheCallerWithWhyTheyFailed) {
    using Kind = ReadApiFailure::Kind;
    // Each address fails in its own way: content of the wrong shape, a status other than the
    // expected one, or a connection cut after the headers. `dropped()` does the last, so the
    // client has seen a 200 before the transfer breaks.
    server.answer("GET", "/api/v2/pois/LEMD/list", ScriptedAnswer(200, "[1,2]"));
    server.answer("GET", "/api/v1/airports/LEMD/accesscontrols", ScriptedAnswer(204));
    server.answer("GET", "/api/v3/elements/LEMD/points", ScriptedAnswer(200, R"({"features":[]})"));
    server.answer("GET", "/api/v1/airports/LEMD/geofencing", ScriptedAnswer(200, R"({"features":[]})"));
    server.answer("GET", "/api/v2/pois/catalog", ScriptedAnswer(403, "[]"));
    server.answer("GET", "/api/v1/airports/LEMD", ScriptedAnswer(200, R"({"icao":"LEMD"})").dropped());
    server.answer("GET", "/api/v1/airports/orbena/mapping/7", ScriptedAnswer(500, "{}"));

    struct Row {
        const char* name;
        // The rows have different value types, so the value is reduced to whether there was one.
        // `*received.value` below is that flag, and false means the caller got no value along with
        // the failure.
        Received<bool> received;
        Kind kind;
        std::int64_t code;
    };
    const auto failed = [](const auto& received) {
        return Received<bool>{received.success, received.value.has_value(), received.failure};
    };
    // Building the table runs the requests, one after another, as a braced list is evaluated left
    // to right. The code depends on the kind: the HTTP status for `status`, the URL error for
    // `transport`, and 0 for `decoding`. A 204 counts as a failure here although it is in the 2xx
    // range.
    const std::vector<Row> rows{
        {"POI list that is no object",
         failed(answer<nlohmann::json>([&](auto done) { client.getPoisAirport("LEMD", "es", done); })), Kind::decoding,
         0},
        {"waiting times without content",
         failed(answer<platform::Data>([&](auto done) { client.getAirportControls("LEMD", done); })), Kind::status,
         204},
        {"catalogue refused",
         failed(answer<std::vector<ServerCategory>>([&](auto done) { client.getPoisCatalog(done); })), Kind::status,
         403},
        {"element points that do not decode",
         failed(answer<ServerElements>([&](auto done) { client.getPlcAirport("LEMD", done); })), Kind::decoding, 0},
        {"geofences that do not decode",
         failed(answer<ServerGeofence>([&](auto done) { client.getAirportGeofence("LEMD", "es", done); })),
         Kind::decoding, 0},
        {"airport cut off after its headers",
         failed(answer<nlohmann::json>([&](auto done) { client.getAirportInfo("LEMD", done); })), Kind::transport,
         platform::URLErrorCode::networkConnectionLost},
        {"mapping with a server error",
         failed(answer<LitleAirportServiceResult>([&](auto done) { client.getAirportBuildingFromOrbena("7", done); })),
         Kind::status, 500},
    };
    for (const auto& [name, received, kind, code] : rows) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(received.success);
        EXPECT_FALSE(*received.value);
        ASSERT_TRUE(received.failure);
        EXPECT_EQ(received.failure->kind, kind);
        EXPECT_EQ(received.failure->code, code);
        if (kind == Kind::decoding) {
            EXPECT_FALSE(received.failure->detail.empty());
        }
    }
    bool success = true;
    std::optional<ReadApiFailure> refused;
    // An airport code that is turned down gives a failure of its own kind, set before the call
    // returns, so it needs no wait and no row in the table.
    client.getPlcAirport("LE MD", [&](bool ok, auto, auto failure) {
        success = ok;
        refused = failure;
    });
    EXPECT_FALSE(success);
    EXPECT_EQ(refused, ReadApiFailure::badAddress());
    // Three rows fail to decode, but the geofencing call is the one that writes to the console;
    // the others report through the failure alone.
    EXPECT_EQ(consoleLines.size(), 1u);  // the geofencing decoding error
}

TEST_F(ReadApiClient, AnswersWithNumbersBeyondTheDoubleRangeFailAsAnswersThatDoNotDecode) {
    for (const char* path :
         {"/api/v1/airports/LEMD", "/api/v2/pois/LEMD/list", "/api/v2/pois/catalog", "/api/v1/airports/LEMD/geofencing",
          "/api/v3/elements/LEMD/points", "/api/v1/airports/orbena/mapping/7"}) {
        // A double ends near 1.8e308, so 1e400 is well-formed JSON that cannot be stored. The JSON
        // library throws an out-of-range error for it and not a parse error, so handling parse
        // errors alone would let the exception escape. The access controls are absent because
        // their bytes are passed on undecoded.
        server.answer("GET", path, ScriptedAnswer(200, R"({"id":1e400,"features":[-1e999]})"));
    }
    EXPECT_FALSE(answer<nlohmann::json>([&](auto done) { client.getAirportInfo("LEMD", done); }).success);
    EXPECT_FALSE(answer<nlohmann::json>([&](auto done) { client.getPoisAirport("LEMD", "es", done); }).success);
    EXPECT_FALSE(answer<std::vector<ServerCategory>>([&](auto done) { client.getPoisCatalog(done); }).success);
    EXPECT_FALSE(answer<ServerGeofence>([&](auto done) { client.getAirportGeofence("LEMD", "es", done); }).success);
    EXPECT_FALSE(answer<ServerElements>([&](auto done) { client.getPlcAirport("LEMD", done); }).success);
    EXPECT_FALSE(
        answer<LitleAirportServiceResult>([&](auto done) { client.getAirportBuildingFromOrbena("7", done); }).success);
}

TEST_F(ReadApiClient, AGetForAnAddressInFlightSharesItsAnswerAndALaterOneIsSentAgain) {
    // The delay keeps the first request in flight while the second call is made; with an immediate
    // answer the two might not overlap.
    server.answer("GET", "/api/v1/airports/LEMD/accesscontrols", ScriptedAnswer(200, "controls").after(300ms));
    std::promise<void> bothDone;
    std::atomic<int> answers = 0;
    std::vector<std::string> bodies(2);
    for (int i = 0; i < 2; ++i) {
        client.getAirportControls("LEMD", [&, i](bool ok, std::optional<platform::Data> body, auto) {
            if (ok) bodies[i] = std::string(body->begin(), body->end());
            // The body is stored before the counter goes up, so whichever callback comes second
            // releases the test with both slots filled. The counter is atomic in case the
            // callbacks run on different threads.
            if (++answers == 2) bothDone.set_value();
        });
    }
    ASSERT_EQ(bothDone.get_future().wait_for(20s), std::future_status::ready);
    EXPECT_EQ(bodies, (std::vector<std::string>{"controls", "controls"}));
    EXPECT_EQ(server.requests().size(), 1u);

    // Sharing ends with the answer: the same address asked again goes to the server, so the
    // earlier body is not a cache.
    EXPECT_TRUE(answer<platform::Data>([&](auto done) { client.getAirportControls("LEMD", done); }).success);
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(ReadApiClient, PostsCarryTheStoredTokenEachTimeAndA403RenewsIt) {
    AccessTokenStore::write("Bearer old");
    server.answer("POST", "/api/v1/dataingestion/insert", ScriptedAnswer(403));
    server.answer("POST", "/api/v1/auth/login", ScriptedAnswer(200, R"({"token":"new"})"));
    const std::string batch = R"({"positions":[]})";
    std::promise<int> status[2];
    // Two POSTs with the same address and body are sent separately, unlike GETs. Merging them
    // would lose a batch of positions.
    for (int i = 0; i < 2; ++i) {  // two batches at once: neither is dropped
        client.postWithAccessToken(
            "/v1/dataingestion/insert", platform::Data(batch.begin(), batch.end()),
            [&, i](auto, auto response, auto) { status[i].set_value(response ? response->statusCode : 0); });
    }
    EXPECT_EQ(status[0].get_future().get(), 403);
    EXPECT_EQ(status[1].get_future().get(), 403);
    // Two posts and two logins make four. The 403 reaches the caller and the post is not repeated
    // with the new token, which the final count of two posts confirms.
    ASSERT_TRUE(server.waitForRequests(4, 20s));  // each 403 started a login
    EXPECT_TRUE(login());                         // queued behind them on the session's queue
    EXPECT_EQ(AccessTokenStore::read(), "Bearer new");

    int posts = 0;
    for (const auto& request : server.requests()) {
        if (request.path != "/api/v1/dataingestion/insert") continue;
        ++posts;
        EXPECT_EQ(request.header("Authorization"), "Bearer old");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.body, batch);
    }
    EXPECT_EQ(posts, 2);
}

TEST(ReadApiRequest, SixtySecondsIdleAndWhole) {
    // The request is built but not sent, so the host need not exist. The first limit is for time
    // without any data, the second for the transfer as a whole.
    const auto request = DownloadProtocol::makeRequest(*platform::URL::fromString("https://h.invalid/api"),
                                                       {{"A", "b"}}, HTTPMethod::DELETE_, std::nullopt);
    EXPECT_EQ(request.timeoutInterval, 60.0);
    EXPECT_EQ(request.totalTimeoutInterval, 60.0);
    EXPECT_EQ(request.httpMethod, "DELETE");
    EXPECT_EQ(request.value("A"), "b");
}

TEST(LanguageValue, Table) {
    struct Case {
        std::vector<std::string> preferred;
        std::vector<std::string> app;
        std::size_t n;
        std::string expected;
    };
    // Unsupported languages are skipped, and `en` is used when none is left or the list is empty.
    // The app's language goes first if it is also preferred: `es-ES, en-GB` in an English app
    // gives `en,es`, and with n = 1 just `en`. Regions are dropped without removing repeats, so
    // `es-ES, es-MX` gives `es,es`.
    const std::vector<Case> cases{
        {{"fr-FR", "gl-ES", "es-ES"}, {"en"}, 1, "gl"}, {{"fr-FR", "gl-ES", "es-ES"}, {"en"}, 3, "gl,es"},
        {{"es-ES", "es-MX"}, {"en"}, 3, "es,es"},       {{"fr-FR", "de-DE"}, {"en"}, 3, "en"},
        {{"es-ES", "en-GB"}, {"en"}, 3, "en,es"},       {{"es-ES", "en-GB"}, {"en"}, 1, "en"},
        {{"es-ES", "en-GB"}, {"es"}, 3, "es,en"},       {{}, {"es"}, 3, "en"},
    };
    for (const auto& [preferred, app, n, expected] : cases) {
        EXPECT_EQ(Locale::langParameter(n, preferred, app), expected) << expected;
    }
}

TEST_F(ReadApiClient, LightAirportBecomesReadyAndKeepsItsBuildingsAfterAFailure) {
    // The second answer is valid JSON, but its building has a number as `id` and lacks the other
    // fields, so it fails while being decoded and not by status.
    server.answerSequence(
        "GET", "/api/v1/airports/orbena/mapping/k1",
        {ScriptedAnswer(200, R"({"icao_code":"LEMD","buildings":[{"id":"1","orbena_id":"k1","levels":{"0":"5"}}]})"),
         ScriptedAnswer(200, R"({"icao_code":"LEMD","buildings":[{"id":1}]})")});
    auto airport = AirportLite::make();
    EXPECT_EQ(airport->snapshot().status, AirportLite::Status::loading);
    startAndWait(*airport, "k1");
    const auto ready = airport->snapshot();
    EXPECT_EQ(ready.status, AirportLite::Status::ready);
    EXPECT_EQ(ready.icao, "LEMD");
    ASSERT_EQ(ready.buildings.size(), 1u);
    // Starting again with the same building takes the second answer. The status turns to error,
    // yet the buildings of the first answer remain with their levels, so a failed refresh does not
    // empty what is already known.
    startAndWait(*airport, "k1");
    const auto failed = airport->snapshot();
    EXPECT_EQ(failed.status, AirportLite::Status::error);
    EXPECT_EQ(failed.buildings.size(), 1u);
    EXPECT_EQ(failed.buildings[0].levels.at("0"), "5");
}

}  // namespace
}  // namespace palvexa
