// The read-API fixture over loopback: the signed login, every endpoint's answer decoding with the
// product's strict decoders, uploads behind the access token, and faults that hit one path only.
#include <filesystem>
#include <memory>

// Before httplib.h: the resolver header it pulls in defines a macro that breaks Eigen's headers.
#include "SampleAirport.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "Network/ServerObjects/LitleAirportServiceResult.h"
#include "Network/ServerObjects/ServerCategory.h"
#include "Network/ServerObjects/ServerElements.h"
#include "Network/ServerObjects/ServerGeofence.h"
#include "ReadApiFixtureServer.h"

using nlohmann::json;
using readapi::ReadApiFault;
using readapi::ReadApiFixtureServer;

namespace {

// Sends HTTP requests over loopback to a running fixture server and checks the statuses, the
// bodies and the server's own record of requests and issued tokens. The sample airports are
// written once per process and only read afterwards, while each test gets a new server and client,
// so tokens, recorded requests and queued faults do not carry over from one test to the next. The
// get helper puts /api in front of its path; calls that go straight to the client or to failNext
// must spell it out.
const char* const kSecret = "test-device-secret";

// Both sample airports, written once and removed when the program ends.
struct Airports {
    // Must stay the first member: members are initialised in declaration order and both airports
    // below build their folders from it. The process id keeps test programs that run at the same
    // time apart.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("palvexa-read-api-" + std::to_string(::getpid()));
    SampleAirport first = writeSampleAirport((root / "first").string(), SampleAirportOptions::standard());
    SampleAirport second = writeSampleAirport((root / "second").string(), SampleAirportOptions::second());
    // The error_code overload reports a failed removal instead of throwing, since an exception
    // leaving a destructor would end the program.
    ~Airports() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};
// The static is built on the first call, so the airports are written only when a test needs them,
// and the reference stays good until the program ends.
const Airports& airports() {
    static const Airports written;
    return written;
}

// Signs the claims exactly as given, which lets a test make well-signed tokens with claims added
// or left out, or signed with another algorithm.
std::string deviceToken(const std::string& secret, const json& claims,
                        fixture::TokenMinter::Algorithm algorithm = fixture::TokenMinter::Algorithm::hs512) {
    return fixture::TokenMinter(secret, algorithm).mintWithRawPayload(claims.dump());
}

// The claims a login is expected to accept; the refused tokens are variations on them.
const json kDeviceClaims = {{"device_id", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}, {"device_type", "iOS"}};

class ReadApiFixture : public ::testing::Test {
protected:
    // Runs before each test. The order matters: the client needs the port, which is asked for once
    // the server has started.
    void SetUp() override {
        ReadApiFixtureServer::Options options;
        options.tokenSecret = kSecret;
        options.dataset = readapi::ReadApiDataset::fromFolders({airports().first.folder, airports().second.folder});
        server_ = std::make_unique<ReadApiFixtureServer>(std::move(options));
        server_->start();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        // The product inserts its values unencoded.
        client_->set_url_encode(false);
    }

    // The result is empty when the transfer itself failed, so it has to be tested before use
    // wherever that can happen.
    httplib::Result get(const std::string& path) { return client_->Get("/api" + path); }
    // The token travels in the header and the body is empty. Gives -1 when no answer came, which
    // no expected status can match.
    int login(const std::string& token) {
        auto result = client_->Post("/api/v1/auth/login", {{"Authorization", "Bearer " + token}}, "", "");
        return result ? result->status : -1;
    }

    // Declared before the client, so it is destroyed after it and the client never outlives its
    // server.
    std::unique_ptr<ReadApiFixtureServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace

TEST_F(ReadApiFixture, LoginAcceptsOnlyDeviceTokensSignedWithTheSecret) {
    EXPECT_EQ(login(deviceToken(kSecret, kDeviceClaims)), 200);
    ASSERT_EQ(server_->issuedTokens().size(), 1u);
    // A copy, so the shared claims stay as they are for the other tokens.
    json extraClaim = kDeviceClaims;
    extraClaim["exp"] = 1;
    // In turn: a wrong secret, the right secret with another algorithm, a claim too many, a claim
    // missing, and text that is no token at all. Each must be refused although most carry a valid
    // signature or valid claims.
    for (const std::string& refused :
         {deviceToken("another secret", kDeviceClaims),
          deviceToken(kSecret, kDeviceClaims, fixture::TokenMinter::Algorithm::hs256), deviceToken(kSecret, extraClaim),
          deviceToken(kSecret, {{"device_id", "x"}}), std::string("not.a.token")}) {
        EXPECT_EQ(login(refused), 401) << refused;
    }
    // Still the single token of the accepted login: a refusal issues none.
    EXPECT_EQ(server_->issuedTokens().size(), 1u);
}

TEST_F(ReadApiFixture, EveryEndpointAnswersEachAirportInTheProductsFormats) {
    // The same checks run on both airports, which shows that the answers follow the code in the
    // path and not a fixed airport.
    for (const SampleAirport* airport : {&airports().first, &airports().second}) {
        const std::string icao = airport->icao;
        auto info = get("/v1/airports/" + icao + "?building_bounds=true&lang=gl,es,en");
        ASSERT_TRUE(info && info->status == 200);
        const json answer = json::parse(info->body);
        EXPECT_EQ(answer["icao_code"], icao);
        // Three languages are asked for, gl,es,en, and the first of them is the one answered.
        EXPECT_EQ(answer["lang"], "gl");
        const std::string cartographyUrl = answer["cartography_url"];
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It is an ASSERT because the next step cuts off that many characters.
        ASSERT_EQ(cartographyUrl.rfind(server_->baseUrl(), 0), 0u) << cartographyUrl;

        // What is left after the base address is a path that get can prefix like any other, so the
        // archive is fetched through the link the server itself handed out.
        auto archive = get(cartographyUrl.substr(server_->baseUrl().size()));
        ASSERT_TRUE(archive && archive->status == 200);
        // Compares the length with the file on disk, not the contents.
        EXPECT_EQ(archive->body.size(), std::filesystem::file_size(airport->cartographyFile));

        auto pois = get("/v2/pois/" + icao + "/list?lang=es");
        ASSERT_TRUE(pois && pois->status == 200);
        // One feature is expected for each POI the generator reported.
        EXPECT_EQ(json::parse(pois->body)["features"].size(), airport->poiIds.size());
        EXPECT_FALSE(palvexa::ServerCategory::decodeList(get("/v2/pois/catalog?lang=en")->body).empty());
        EXPECT_FALSE(palvexa::ServerGeofence::decode(get("/v1/airports/" + icao + "/geofencing?lang=es")->body)
                         .features.empty());
        EXPECT_FALSE(palvexa::ServerElements::decode(get("/v3/elements/" + icao + "/points")->body).features.empty());
        EXPECT_TRUE(json::parse(get("/v1/airports/" + icao + "/accesscontrols")->body).is_array());
        // Goes the other way round: from the kit's building id back to the airport's code.
        const auto mapping = palvexa::LitleAirportServiceResult::decode(
            get("/v1/airports/orbena/mapping/" + airport->kitBuildingId)->body);
        EXPECT_EQ(mapping.icao_code, icao);
    }
    // Codes and ids that belong to neither airport must give 404 and not an empty answer.
    EXPECT_EQ(get("/v1/airports/NONE/geofencing")->status, 404);
    EXPECT_EQ(get("/v1/airports/orbena/mapping/999")->status, 404);
    const auto recorded = server_->requests();
    ASSERT_FALSE(recorded.empty());
    // The first recorded request is the first airport's info request. Its commas arrive as commas
    // because SetUp turned URL encoding off in the client.
    EXPECT_EQ(recorded.front().query, "building_bounds=true&lang=gl,es,en");
}

TEST_F(ReadApiFixture, AnswersPlainUnlessATestAsksWhateverTheClientAccepts) {
    const httplib::Headers acceptsAll{{"Accept-Encoding", "br, gzip, deflate"}};
    // A second server beside the one from SetUp, differing in compressAnswers; it needs no secret,
    // as this test never logs in.
    ReadApiFixtureServer::Options options;
    options.dataset = readapi::ReadApiDataset::fromFolders({airports().first.folder});
    options.compressAnswers = true;
    ReadApiFixtureServer compressing(std::move(options));
    compressing.start();
    httplib::Client toCompressing("127.0.0.1", compressing.port());
    // Each client asks once, so the server from SetUp ends with exactly one recorded request.
    for (httplib::Client* client : {client_.get(), &toCompressing}) {
        // Keeps the body as it was transferred; otherwise the client would unpack it and hide the
        // difference under test.
        client->set_decompress(false);
        auto catalogue = client->Get("/api/v2/pois/catalog?lang=en", acceptsAll);
        ASSERT_TRUE(catalogue && catalogue->status == 200);
        const bool compressed = client == &toCompressing;
        EXPECT_EQ(catalogue->has_header("Content-Encoding"), compressed);
        // Only the plain body can be handed to the decoder, because unpacking is switched off.
        if (!compressed) {
            EXPECT_FALSE(palvexa::ServerCategory::decodeList(catalogue->body).empty());
        }
    }
    // What the client offered is recorded as sent.
    ASSERT_EQ(server_->requests().size(), 1u);
    EXPECT_EQ(server_->requests().front().header("Accept-Encoding"), "br, gzip, deflate");
}

TEST_F(ReadApiFixture, UploadsNeedTheAccessTokenOfALogin) {
    const std::string batch = R"({"positions":[]})";
    // Both upload paths are tried before any login, first with no token and then with an invented
    // one; each must give 403.
    for (const char* path : {"/api/v1/dataingestion/insert", "/api/v1/issues/TEST"}) {
        EXPECT_EQ(client_->Post(path, batch, "application/json")->status, 403) << path;
        EXPECT_EQ(
            client_->Post(path, {{"Authorization", "Bearer forged.token.value"}}, batch, "application/json")->status,
            403);
    }
    ASSERT_EQ(login(deviceToken(kSecret, kDeviceClaims)), 200);
    // Takes the token from the server's record instead of reading it out of the login's answer.
    const httplib::Headers authorized = {{"Authorization", "Bearer " + server_->issuedTokens().front()}};
    EXPECT_EQ(client_->Post("/api/v1/dataingestion/insert", authorized, batch, "application/json")->status, 200);
    // An accepted issue is answered with 204, where the positions above get 200.
    EXPECT_EQ(client_->Post("/api/v1/issues/TEST", authorized, batch, "application/json")->status, 204);
    // The token is good here, so the 400 is about the body alone.
    EXPECT_EQ(client_->Post("/api/v1/issues/TEST", authorized, "{not json", "application/json")->status, 400);
    // A refused request is recorded too, with its body as sent.
    EXPECT_EQ(server_->requests().back().body, "{not json");
}

TEST_F(ReadApiFixture, FaultsHitTheirPathOnlyAndOnlyAsOftenAsAsked) {
    const std::string catalogue = "/v2/pois/catalog";
    const std::string archivePath = "/v1/airports/TEST/cartography";
    // Taken from the file, so the checks below hold for whatever size the generator produces.
    const std::size_t archiveSize = std::filesystem::file_size(airports().first.cartographyFile);

    // Faults queue up per path and are used in the order given: the catalogue answers 403, then
    // 500, then 200 again.
    server_->failNext("/api" + catalogue, ReadApiFault::withStatus(403));
    server_->failNext("/api" + catalogue, ReadApiFault::withStatus(500));
    // Asked while both faults are waiting, to show that another path neither fails nor uses one
    // up.
    EXPECT_EQ(get("/v3/elements/TEST/points")->status, 200);
    EXPECT_EQ(get(catalogue)->status, 403);
    EXPECT_EQ(get(catalogue)->status, 500);
    EXPECT_EQ(get(catalogue)->status, 200);

    // This fault is a complete, successful answer that holds half the archive, so only the size
    // gives it away; the cut below breaks the transfer itself.
    server_->failNext("/api" + archivePath, ReadApiFault::truncatedBody());
    auto truncated = get(archivePath);
    ASSERT_TRUE(truncated && truncated->status == 200);
    // Integer division rounds down: an archive of 1001 bytes would arrive as 500.
    EXPECT_EQ(truncated->body.size(), archiveSize / 2);

    server_->failNext("/api" + archivePath, ReadApiFault::cut());
    EXPECT_FALSE(get(archivePath)) << "a body cut short is a failed transfer";
    // The fault has been used up, so the next request gets the whole archive.
    EXPECT_EQ(get(archivePath)->body.size(), archiveSize);
}
