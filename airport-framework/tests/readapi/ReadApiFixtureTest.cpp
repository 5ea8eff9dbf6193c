// The product's read-API client against the loopback read API serving the generated sample airport:
// the server checks the login's HS512 signature with its own secret, and every answer decodes.
#include <future>

#include <gtest/gtest.h>

#include "Common/ReadApiSettings.h"
#include "Network/DownloadProtocol.h"
#include "ReadApiFixtureServer.h"
#include "SampleAirport.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Reachability.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa {
namespace {

using namespace std::chrono_literals;

constexpr const char* kSecret = "fixture-and-client-share-this-secret";

// Each test gets its own scratch airport, in-process server and client. Members are destroyed in
// reverse order of declaration, so the client goes first, then the server, and the folder whose
// files were served goes last.
class ReadApiAgainstTheFixture : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;
    std::unique_ptr<readapi::ReadApiFixtureServer> server;
    DownloadProtocol client;

    void SetUp() override {
        const auto airportFolder = folder.path() / "TEST";
        writeSampleAirport(airportFolder.string(), SampleAirportOptions::standard());
        readapi::ReadApiFixtureServer::Options options;
        options.dataset = readapi::ReadApiDataset::fromFolders({airportFolder});
        options.tokenSecret = kSecret;
        server = std::make_unique<readapi::ReadApiFixtureServer>(std::move(options));
        server->start();
        // The settings take their address from the server object, so it has to exist before this
        // call.
        useSecret(kSecret);
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        platform::setPreferredLanguages({"es-ES"});
    }
    void TearDown() override {
        server->stop();
        // The settings are shared state, so default ones replace those that name the stopped
        // server before the next test runs.
        ReadApiSettings::use(ReadApiSettings());
    }

    // Replaces the whole settings object. The address stays the same from call to call, so a test
    // can change the client's secret halfway through while the server keeps kSecret.
    void useSecret(const std::string& secret) {
        ReadApiSettings settings;
        settings.development = {server->baseUrl(), secret};
        ReadApiSettings::use(settings);
    }

    bool login() {
        std::promise<bool> stored;
        // The callback's flag goes through a promise, which turns the asynchronous login into a
        // plain bool. A promise takes a single value, so a second callback would throw
        // std::future_error.
        client.catchToken([&](bool done) { stored.set_value(done); });
        auto future = stored.get_future();
        EXPECT_EQ(future.wait_for(20s), std::future_status::ready);
        return future.get();
    }

    // Value appears only inside the callback's parameter list and can't be deduced, so callers
    // name it, while Call is deduced. A success flag without a value counts as no answer.
    template <typename Value, typename Call>
    bool answered(Call call) {
        std::promise<bool> done;
        call([&](bool success, std::optional<Value> value, std::optional<ReadApiFailure>) {
            done.set_value(success && value.has_value());
        });
        auto future = done.get_future();
        EXPECT_EQ(future.wait_for(20s), std::future_status::ready);
        return future.get();
    }
};

TEST_F(ReadApiAgainstTheFixture, TheServerAcceptsOnlyTokensSignedWithItsSecret) {
    // The rejected login comes first: the token list must still be empty after it, and the later
    // count of 1 then belongs to the accepted login alone.
    useSecret("another-secret");
    EXPECT_FALSE(login());
    EXPECT_TRUE(server->issuedTokens().empty());
    useSecret(kSecret);
    EXPECT_TRUE(login());
    EXPECT_EQ(server->issuedTokens().size(), 1u);
}

TEST_F(ReadApiAgainstTheFixture, EveryAnswerOfTheSampleAirportDecodes) {
    // "TEST" is the folder name SetUp gave the sample airport. The lambdas take auto because the
    // type of the callback made in answered can't be written out.
    EXPECT_TRUE(answered<nlohmann::json>([&](auto done) { client.getAirportInfo("TEST", done); }));
    EXPECT_TRUE(answered<nlohmann::json>([&](auto done) { client.getPoisAirport("TEST", std::nullopt, done); }));
    EXPECT_TRUE(answered<std::vector<ServerCategory>>([&](auto done) { client.getPoisCatalog(done); }));
    EXPECT_TRUE(answered<ServerGeofence>([&](auto done) { client.getAirportGeofence("TEST", std::nullopt, done); }));
    EXPECT_TRUE(answered<platform::Data>([&](auto done) { client.getAirportControls("TEST", done); }));
    EXPECT_TRUE(answered<ServerElements>([&](auto done) { client.getPlcAirport("TEST", done); }));
    EXPECT_TRUE(
        answered<LitleAirportServiceResult>([&](auto done) { client.getAirportBuildingFromOrbena("1", done); }));
}

}  // namespace
}  // namespace palvexa
