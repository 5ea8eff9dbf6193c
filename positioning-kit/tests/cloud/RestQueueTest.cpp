// The REST task queue against the fixture cloud over loopback HTTP: refusal, token renewal,
// order and one call in flight, headers and bodies, renewal failures and redaction.
#include <algorithm>

#include "CloudTestFixture.h"
#include "platform/foundation/DispatchQueue.h"

namespace {

struct Outcome {
    bool done = false;
    bool succeeded = false;
    bool onMain = false;
    WKRData data;
    WKRMapping mapping;
    std::optional<platform::Error> error;
};

class RestQueueTest : public CloudTest {
protected:
    // Adds a GET task for the path and returns where its outcome lands.
    std::shared_ptr<Outcome> add(const std::string& path, std::int64_t operation = kWKROperationFloors,
                                 platform::Value::Dictionary extra = {}) {
        auto outcome = std::make_shared<Outcome>();
        extra[kWKROperation] = operation;
        queue->addTask(WKRTask(
            path, extra,
            [outcome](const WKRData& data, const WKRMapping& mapping) {
                outcome->done = outcome->succeeded = true;
                outcome->onMain = platform::DispatchQueue::main().isCurrent();
                outcome->data = data;
                outcome->mapping = mapping;
            },
            [outcome](const platform::Error& error) {
                outcome->done = true;
                outcome->onMain = platform::DispatchQueue::main().isCurrent();
                outcome->error = error;
            }));
        return outcome;
    }

    void waitFor(const std::vector<std::shared_ptr<Outcome>>& outcomes) {
        runUntil([&] { return std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o->done; }); });
    }

    std::shared_ptr<OBNToken> tokenExpiringIn(double seconds) {
        auto token = std::make_shared<OBNToken>(*OBNServices::token());
        token->expiration = executor.clock().secondsSince1970() + seconds;
        return token;
    }
};

TEST_F(RestQueueTest, UnconfiguredKitIsRefusedWithoutAnyRequest) {
    auto outcome = add("projects/101/floors");
    waitFor({outcome});
    ASSERT_TRUE(outcome->error);
    EXPECT_EQ(outcome->error->domain, "CommunicationError");
    EXPECT_EQ(outcome->error->code, 401);
    EXPECT_EQ(*outcome->error->userInfo.at("info").asString(),
              "Client not authorized. Provide valid credentials on OBNServices provideAPIKey:forEmail: or "
              "provideUser:password");
    EXPECT_TRUE(outcome->onMain);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(queue->taskSequence(), 0);
}

TEST_F(RestQueueTest, FirstCallRenewsTheTokenThenSendsTasksOneAtATimeInOrder) {
    configureWithApiKey();
    std::vector<std::shared_ptr<Outcome>> outcomes;
    const std::vector<std::string> paths = {"projects", "projects/101", "projects/101/floors", "projects/101/paths",
                                            "poi_categories"};
    for (const auto& path : paths) outcomes.push_back(add(path, kWKROperationBuildings));
    waitFor(outcomes);

    std::vector<fixture::RecordedRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), paths.size() + 1);
    const fixture::RecordedRequest& renewal = requests[0];
    EXPECT_EQ(renewal.method, "POST");
    EXPECT_EQ(renewal.path, "/api/v1/auth/access_tokens_apikey");
    EXPECT_EQ(renewal.header("Authorization"), *OBNServices::authHeader());
    EXPECT_TRUE(renewal.body.empty());
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(requests[i + 1].path, "/api/v1/" + paths[i]);
        EXPECT_EQ(requests[i + 1].method, "GET");
        EXPECT_EQ(requests[i + 1].header("Authorization"), "Bearer " + OBNServices::token()->strToken);
        EXPECT_EQ(requests[i + 1].header("Accept"), "application/json");
        EXPECT_EQ(requests[i + 1].header("Content-Type"), "application/json; charset=UTF-8");
        EXPECT_EQ(requests[i + 1].header("User-Agent").rfind("Orbena SDK/v", 0), 0u);
        EXPECT_TRUE(outcomes[i]->succeeded);
        EXPECT_TRUE(outcomes[i]->onMain);
    }
    EXPECT_EQ(server.maxConcurrentRequests(), 1);
    EXPECT_EQ(OBNServices::auth(), OBNServices::kAuthToken);
    EXPECT_EQ(queue->taskSequence(), 5);
    EXPECT_EQ(queue->queuedTaskCount(), 0u);
}

TEST_F(RestQueueTest, TokenIsRenewedWhenLessThanTenSecondsRemain) {
    EXPECT_TRUE(WKRCommunicationManager::shouldRenewTokenWithCurrentTime(100, nullptr));
    auto token = std::make_shared<OBNToken>();
    const std::pair<double, bool> cases[] = {{111, false}, {110, false}, {109.9, true}, {100, true}, {50, true}};
    for (const auto& [expiration, renew] : cases) {
        token->expiration = expiration;
        EXPECT_EQ(WKRCommunicationManager::shouldRenewTokenWithCurrentTime(100, token), renew) << expiration;
    }

    configureWithApiKey();
    waitFor({add("projects/101/floors")});
    ASSERT_EQ(server.tokenCalls(), 1);

    // Eleven seconds left: used as it is.
    OBNServices::provideToken(tokenExpiringIn(11));
    waitFor({add("projects/101/floors")});
    EXPECT_EQ(server.tokenCalls(), 1);

    // Nine seconds left: renewed before the task.
    OBNServices::provideToken(tokenExpiringIn(9));
    auto outcome = add("projects/101/floors");
    waitFor({outcome});
    EXPECT_EQ(server.tokenCalls(), 2);
    EXPECT_TRUE(outcome->succeeded);
    EXPECT_GT(OBNServices::token()->expiration, executor.clock().secondsSince1970() + 3000);
}

TEST_F(RestQueueTest, TokenTaskIsSentWithoutRenewalCheck) {
    configureWithApiKey();
    auto outcome =
        add(WKRCommunicationManager::tokenPath(), kWKROperationToken, {{kWKRRestOperation, 1}, {kWKRMethod, "POST"}});
    waitFor({outcome});
    EXPECT_TRUE(outcome->succeeded);
    EXPECT_EQ(server.tokenCalls(), 1);
    EXPECT_NE(OBNMappingValue<std::shared_ptr<OBNToken>>(outcome->mapping), nullptr);
}

TEST_F(RestQueueTest, AddressesJoinWithSingleSlashesAndFileCallsSkipTheApiSegment) {
    auto manager = WKRCommunicationManager::make("https://cloud.example.test/", session);
    EXPECT_EQ(manager->absoluteURLWithRelativeURLString("/projects/", false),
              "https://cloud.example.test/api/v1/projects");
    EXPECT_EQ(manager->absoluteURLWithRelativeURLString("projects//x", false),
              "https://cloud.example.test/api/v1/projects//x");
    EXPECT_EQ(manager->absoluteURLWithRelativeURLString("/icons/a.png", true),
              "https://cloud.example.test/icons/a.png");

    configureWithApiKey();
    platform::Value::Dictionary file{{FILECALL, true}};
    auto outcome = add("/icons/gate.png", kWKROperationIcon, file);
    waitFor({outcome});
    EXPECT_TRUE(outcome->succeeded);
    EXPECT_EQ(requestsTo("/icons/").size(), 1u);
}

TEST_F(RestQueueTest, OrganizationCallCarriesOnlyContentTypeAndAuthorization) {
    configureWithApiKey();
    auto outcome = add("/auth/organizations", kWKROperationOrganization);
    waitFor({outcome});
    ASSERT_TRUE(outcome->succeeded);
    auto requests = requestsTo("/api/v1/auth/organizations/");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/v1/auth/organizations/" + server.account().organizationUuid);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json; charset=UTF-8");
    EXPECT_EQ(requests[0].header("Authorization").rfind("Bearer ", 0), 0u);
    EXPECT_EQ(requests[0].header("User-Agent").find("Orbena"), std::string::npos);
    EXPECT_NE(requests[0].header("Accept"), "application/json");
}

TEST_F(RestQueueTest, MultipartUploadBytes) {
    const WKRData zip = {'P', 'K', 0, 1, 2, '\r', '\n', 0xff};
    WKRTask task("buildings/101/sim_files", {{kWKROperation, std::int64_t{kWKROperationSimFiles}}, {kWKRZipFile, zip}},
                 nullptr, nullptr);
    const std::string boundary = WKRCommunicationManager::generateBoundaryString();
    EXPECT_EQ(boundary.rfind(std::string(27, '-'), 0), 0u);
    EXPECT_EQ(boundary.size(), 27u + 36u);
    WKRData body = WKRCommunicationManager::httpBodyForTask(task, boundary);
    std::string expected =
        "\r\n--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"sim_file[attachment]\"; filename=\"sims.zip\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n" +
        std::string(zip.begin(), zip.end()) + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(std::string(body.begin(), body.end()), expected);
    auto request = queue->urlRequestForTask(task, boundary);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->value("Content-Type"), "multipart/form-data; boundary=" + boundary);
    EXPECT_FALSE(request->value("Accept"));

    configureWithApiKey();
    auto outcome = add("buildings/101/sim_files", kWKROperationSimFiles, {{kWKRRestOperation, 1}, {kWKRZipFile, zip}});
    waitFor({outcome});
    ASSERT_TRUE(outcome->succeeded);
    auto uploads = requestsTo("/api/v1/buildings/101/sim_files");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].method, "POST");
    EXPECT_EQ(uploads[0].header("Content-Length"), std::to_string(expected.size()));
    EXPECT_EQ(std::string(outcome->data.begin(), outcome->data.end()), "{\"received\":8}");
}

TEST_F(RestQueueTest, LastingRenewalFailureFailsEachTaskAfterOneRenewal) {
    configureWithApiKey();
    server.failNext("/api/v1/auth/access_tokens_apikey", 500, 3);
    auto first = add("projects/101/floors");
    auto second = add("projects/101/paths");
    auto third = add("projects/101/events");
    waitFor({first, second, third});
    for (const auto& outcome : {first, second, third}) {
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(outcome->error->domain, "Communication Error");
        EXPECT_EQ(outcome->error->code, 500);
        EXPECT_TRUE(outcome->onMain);
    }
    EXPECT_EQ(requestsTo("/api/v1/auth/access_tokens_apikey").size(), 3u);
    EXPECT_EQ(requestsTo("/api/v1/projects").size(), 0u);
    EXPECT_EQ(queue->machineState(), 0);

    // The next task renews and goes through.
    auto fourth = add("projects/101/floors");
    waitFor({fourth});
    EXPECT_TRUE(fourth->succeeded);
}

TEST_F(RestQueueTest, TokenWithoutReadableClaimsIsAFailedRenewalNotALoop) {
    configureWithApiKey();
    for (const std::string payload : {"not json", "{\"sub\":\"x\"}", "{\"iat\":1,\"exp\":5}"}) {
        server.setRawTokenPayload(payload);
        const int callsBefore = server.tokenCalls();
        auto outcome = add("projects/101/floors");
        waitFor({outcome});
        ASSERT_TRUE(outcome->error) << payload;
        EXPECT_EQ(*outcome->error, WKRCommunicationManager::unusableTokenError()) << payload;
        EXPECT_EQ(server.tokenCalls(), callsBefore + 1) << payload;
        EXPECT_EQ(OBNServices::token(), nullptr) << payload;
    }
    server.setRawTokenPayload(std::nullopt);
    auto outcome = add("projects/101/floors");
    waitFor({outcome});
    EXPECT_TRUE(outcome->succeeded);
}

TEST_F(RestQueueTest, UserLoginRenewsAtTheUserAddressAndWaitsItsTurn) {
    ASSERT_TRUE(OBNServices::provideUser(server.account().user, server.account().password));
    std::optional<platform::Error> loginError;
    bool loggedIn = false;
    auto before = add("projects/101/floors");  // renews first, then is sent
    ASSERT_TRUE(network->loginWithUser(server.account().user, server.account().password,
                                       [&](const std::optional<platform::Error>& error) {
                                           loginError = error;
                                           loggedIn = true;
                                       }));
    auto after = add("projects/101/paths");
    runUntil([&] { return loggedIn && before->done && after->done; });
    EXPECT_FALSE(loginError);
    EXPECT_TRUE(before->succeeded && after->succeeded);
    EXPECT_EQ(server.maxConcurrentRequests(), 1);

    // A later renewal keeps using the address of the kind of credential given.
    OBNServices::provideToken(tokenExpiringIn(5));
    auto renewed = add("projects/101/events");
    waitFor({renewed});
    EXPECT_TRUE(renewed->succeeded);
    for (const auto& request : requestsTo("/api/v1/auth/")) EXPECT_EQ(request.path, "/api/v1/auth/access_tokens");
    EXPECT_EQ(requestsTo("/api/v1/auth/").size(), 3u);
}

TEST_F(RestQueueTest, FailedLoginLeavesModeZero) {
    ASSERT_TRUE(OBNServices::provideUser(server.account().user, std::string("wrong password")));
    std::optional<platform::Error> loginError;
    bool loggedIn = false;
    EXPECT_FALSE(network->loginWithUser(server.account().user, std::string(""), [](auto&) {}));
    ASSERT_TRUE(network->loginWithUser(server.account().user, std::string("wrong password"),
                                       [&](const std::optional<platform::Error>& error) {
                                           loginError = error;
                                           loggedIn = true;
                                       }));
    runUntil([&] { return loggedIn; });
    ASSERT_TRUE(loginError);
    EXPECT_EQ(loginError->code, 401);
    EXPECT_EQ(OBNServices::auth(), OBNServices::kAuthNone);
}

TEST_F(RestQueueTest, LogsNeverShowCredentialsOrTokens) {
    configureWithApiKey();
    waitFor({add("projects/101/floors"), add("projects/101/paths")});
    const std::string token = OBNServices::token()->strToken;
    const std::string basic = OBNServices::authHeader()->substr(6);
    ASSERT_FALSE(consoleLines.empty());
    for (const auto& line : consoleLines) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(basic), std::string::npos) << line;
        EXPECT_EQ(line.find(server.account().apiKey), std::string::npos) << line;
    }
}

}  // namespace
