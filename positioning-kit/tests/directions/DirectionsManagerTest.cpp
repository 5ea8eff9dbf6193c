// The directions manager against the loopback kit cloud serving the sample building: routes with
// their floors and indications, the request queue, its identifiers and its errors.
#include "CloudTestFixture.h"
#include "Directions/OBNDirectionsManager.h"
#include "Model/Directions/OBNRouteUtils.h"
#include "Repository/OBNCommunicationManager.h"
#include "SampleBuildingDataset.h"
#include "TemporarySampleBuilding.h"
#include "platform/testing/MalformedReplyServer.h"

namespace {

// Sends requests to a directions manager whose building data comes from a loopback server, and
// checks the routes, request numbers and errors it reports. The fixture chains network, repository
// and manager; ask queues a request, the recorder stores the answers in the order they are
// delivered, and waitForAnswers runs the work until enough of them are in. Tests read identifiers
// from the request inside an answer, because the object passed to ask is not the one that gets
// numbered. The generated dataset is shared by the whole process, while the options are a fresh
// copy per call.
fixture::FixtureServer::Options sampleOptions() {
    static const fixture::CloudDataset dataset = [] {
        TemporarySampleBuilding sample(SampleBuildingOptions::small(), "kit-directions");
        return fixture::makeSampleBuildingDataset(sample.building());
    }();
    fixture::FixtureServer::Options options;
    options.dataset = dataset;
    return options;
}

// The recorder sets either route or error, not both. The request can be null, so readers check it
// before taking its identifier.
struct Answer {
    std::shared_ptr<OBNDirectionsRequest> request;
    std::optional<OBNRoute> route;
    std::optional<platform::Error> error;
};

struct Recorder : OBNDirectionsDelegate {
    void didProcessRequest(OBNDirectionsManager&, const std::shared_ptr<OBNDirectionsRequest>& request,
                           const OBNRoute& route) override {
        answers.push_back({request, route, std::nullopt});
    }
    void didFailProcessingRequest(OBNDirectionsManager&, const std::shared_ptr<OBNDirectionsRequest>& request,
                                  const platform::Error& error) override {
        answers.push_back({request, std::nullopt, error});
    }
    std::vector<Answer> answers;
};

// The sample building: floors "1", "2", "3" at levels 0 to 2; on each a lift at x 6, a corridor
// node at x 60 and stairs at x 114 along y 30; stairs are not accessible.
std::shared_ptr<OBNPoint> at(double x, const std::string& floor,
                             const std::string& building = fixture::kSampleBuildingId) {
    // The geographic coordinate is left at its default, so the metres alone place the point. With
    // y fixed at 30 they are never (0, 0), the one pair the manager takes as missing.
    return std::make_shared<OBNPoint>(OBNCoordinate2D{}, building, floor,
                                      OBNCartesianCoordinate::coordinateWithX(x, 30));
}

// Edits its own copy of the options, so the shared dataset keeps its floors for the other tests.
// The dataset must hold at least one building for front() to be valid.
fixture::FixtureServer::Options sampleWithoutFloors() {
    fixture::FixtureServer::Options options = sampleOptions();
    options.dataset.buildings.front().floors = nlohmann::json::array();
    return options;
}

// Takes the server options as a parameter so that a derived fixture can serve different data; they
// have to be passed at construction because CloudTest receives them there.
class KitDirectionsManager : public CloudTest {
protected:
    explicit KitDirectionsManager(fixture::FixtureServer::Options options = sampleOptions())
        : CloudTest(std::move(options)) {}
    void SetUp() override {
        configureWithApiKey();
        manager->setDelegate(recorder);
    }

    std::shared_ptr<OBNDirectionsRequest> ask(std::shared_ptr<OBNPoint> from, std::shared_ptr<OBNPoint> to,
                                              bool accessible = false) {
        auto request = std::make_shared<OBNDirectionsRequest>(from, to);
        request->setAccessible(accessible);
        manager->requestDirections(request);
        return request;
    }
    // The count is the total since the test began, not the number of new answers: after two
    // answers, waiting for one more means passing 3. Waiting for the manager to go idle as well
    // lets a test check processing() straight afterwards.
    void waitForAnswers(size_t count) {
        runUntil([&] { return recorder->answers.size() >= count && !manager->processing(); });
    }

    // Initialised in declaration order: the repository needs the network from CloudTest, and the
    // manager needs the repository, so these lines must not be swapped.
    std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::make(network);
    std::shared_ptr<OBNDirectionsManager> manager = OBNDirectionsManager::make(repository);
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

class KitDirectionsManagerWithoutFloors : public KitDirectionsManager {
protected:
    KitDirectionsManagerWithoutFloors() : KitDirectionsManager(sampleWithoutFloors()) {}
};

std::vector<std::string> texts(const OBNRoute& route, const std::string& language) {
    std::vector<std::string> found;
    for (const auto& indication : route.indications)
        found.push_back(indication.generateHumanReadableMessageWithLanguageCode(language));
    return found;
}

}  // namespace

TEST_F(KitDirectionsManager, RoutesOnTheSampleBuildingTakeStairsOrTheLiftByAccessibility) {
    // From x 110 the stairs at x 114 are 4 m away and the lift at x 6 is 104 m away, so the total
    // distance shows which way a route went.
    ask(at(110, "1"), at(110, "3"));
    ask(at(110, "1"), at(110, "3"), true);
    waitForAnswers(2);
    ASSERT_EQ(recorder->answers.size(), 2u);
    // Keyed by identifier, so the checks don't depend on which answer came first. Numbering starts
    // at 1 in the order of asking: 1 is the stairs request, 2 the accessible one.
    std::map<int64_t, OBNRoute> routes;
    for (const auto& answer : recorder->answers) {
        ASSERT_TRUE(answer.route) << answer.error->code;
        routes.emplace(answer.request->requestID, *answer.route);
    }
    const OBNRoute& stairs = routes.at(1);
    const OBNRoute& lift = routes.at(2);
    // The top floor's stairs node sits 3.6 m north of the corridor.
    EXPECT_NEAR(stairs.distance, 4 + 6 + 6 + 4 + 3.6, 0.5);
    // 104 m to the lift, two vertical links counted as 6 each and 104 m back make 220; the stairs
    // route above comes to 23.6.
    EXPECT_NEAR(lift.distance, 104 + 6 + 6 + 104, 0.5);
    // The climb from "1" to "3" uses two vertical links but counts as one floor change.
    EXPECT_EQ(OBNRouteUtils::calculateFloorChangesWithRoute(&stairs), 1);
    EXPECT_TRUE(stairs.options.internalBuilding);
    EXPECT_EQ(stairs.options.internalFloors->size(), 3u);
    EXPECT_EQ(stairs.segments().front().floorIdentifier, "1");
    // The points end at the destination's node twice: the start and end of the last, zero-length step.
    const auto points = stairs.points();
    ASSERT_EQ(points.size(), stairs.routeSteps.size() + 1);
    EXPECT_EQ(points.back()->cartesianCoordinate->x, points[points.size() - 2]->cartesianCoordinate->x);
    EXPECT_EQ(points.back()->cartesianCoordinate->y, points[points.size() - 2]->cartesianCoordinate->y);
    EXPECT_EQ(stairs.segments().back().floorIdentifier, "3");
    const auto english = texts(lift, "en");
    const auto spanish = texts(lift, "es");
    // The text names the level, not the floor identifier: floor "3" is at level 2.
    EXPECT_NE(std::find(english.begin(), english.end(), "Go up to floor 2"), english.end());
    EXPECT_NE(std::find(spanish.begin(), spanish.end(), "Sube al piso 2"), spanish.end());
    EXPECT_EQ(english.back(), "You will arrive to the destination");
    EXPECT_EQ(spanish.back(), "Llegarás al destino");
    EXPECT_NE(std::find(consoleLines.begin(), consoleLines.end(), "Route completed"), consoleLines.end());

    // A point without building metres gets them from its geographic coordinate.
    const auto& known = *stairs.routeSteps.back()->to;
    auto geographic = std::make_shared<OBNPoint>(known.coordinate(), fixture::kSampleBuildingId, "3",
                                                 OBNCartesianCoordinate::coordinateWithX(0, 0));
    // Only exactly (0, 0) counts as missing: a point on an axis keeps its metres.
    auto onAxis = std::make_shared<OBNPoint>(known.coordinate(), fixture::kSampleBuildingId, "3",
                                             OBNCartesianCoordinate::coordinateWithX(0, 5));
    ask(geographic, onAxis);
    waitForAnswers(3);
    // The manager writes the derived metres into the caller's own point, so the result can be read
    // here without looking at the answer.
    EXPECT_NEAR(geographic->cartesianCoordinate->x, known.cartesianCoordinate->x, 0.01);
    EXPECT_NEAR(geographic->cartesianCoordinate->y, known.cartesianCoordinate->y, 0.01);
    EXPECT_EQ(onAxis->cartesianCoordinate->x, 0.0);
    EXPECT_EQ(onAxis->cartesianCoordinate->y, 5.0);
}

TEST_F(KitDirectionsManager, RequestsGetIdentifiersAndBadRequestsFailWithCodeTwo) {
    // The first destination has no building and the second lies in another building than its
    // origin; the third request is null. All three must still be answered, with code 2.
    ask(at(60, "1"), std::make_shared<OBNPoint>(OBNCoordinate2D{40, -3}));
    ask(at(60, "1"), at(60, "2", "2"));
    manager->requestDirections(nullptr);
    waitForAnswers(3);
    ASSERT_EQ(recorder->answers.size(), 3u);
    std::map<int64_t, platform::Error> errors;
    for (const auto& answer : recorder->answers) {
        ASSERT_TRUE(answer.error);
        EXPECT_EQ(answer.error->domain, kOBNDirectionsErrorDomain);
        EXPECT_EQ(answer.error->code, 2);
        // The null request is filed under 0, which no numbered request uses, so the three errors
        // get the keys 0, 1 and 2.
        errors.emplace(answer.request ? answer.request->requestID : 0, *answer.error);
    }
    EXPECT_TRUE(errors.at(0).userInfo.empty());
    EXPECT_EQ(errors.at(1).userInfo.at("info"), platform::Value("Either origin or destination is Outdoor or "));
    EXPECT_TRUE(errors.count(2));
    // The null request took no number, so three answers leave the count at 2.
    EXPECT_EQ(manager->processedRequest(), 2);

    // Numbering starts again after a reset, so the next request is 1 once more. The recorder is
    // not cleared, which is why the wait is for a fourth answer.
    manager->reset();
    ask(at(60, "1"), at(6, "1"));
    waitForAnswers(4);
    EXPECT_EQ(recorder->answers.back().request->requestID, 1);
    EXPECT_TRUE(recorder->answers.back().route);
}

TEST_F(KitDirectionsManager, CancellingRemovesOnlyPendingRequestsItKnows) {
    auto own = ask(at(60, "1"), at(6, "1"));
    auto second = ask(at(60, "1"), at(114, "1"));
    EXPECT_FALSE(manager->cancelRequest(*own));  // the caller's request has identifier 0
    // Cancelling goes by identifier, not by object: a blank request carrying the number 2 is
    // enough to remove the second one. Repeating it returns false because nothing with that number
    // is pending any more.
    OBNDirectionsRequest copy;
    copy.requestID = 2;
    EXPECT_TRUE(manager->cancelRequest(copy));
    EXPECT_FALSE(manager->cancelRequest(copy));
    waitForAnswers(1);
    // Running everything that is left would bring out a late answer for the cancelled request; the
    // count must stay at 1.
    executor.runUntilIdle();
    ASSERT_EQ(recorder->answers.size(), 1u);
    EXPECT_EQ(recorder->answers[0].request->requestID, 1);
    EXPECT_FALSE(manager->isCalculatingRequest(copy));
}

TEST_F(KitDirectionsManager, ABuildingTheRepositoryRefusesOrCannotDeliverEndsTheRequest) {
    ask(at(60, "1", "abc"), at(6, "1", "abc"));
    waitForAnswers(1);
    ASSERT_TRUE(recorder->answers[0].error);
    EXPECT_EQ(recorder->answers[0].error->code, 0);
    EXPECT_FALSE(manager->processing());

    ask(at(60, "1", "999"), at(6, "1", "999"));
    waitForAnswers(2);
    ASSERT_TRUE(recorder->answers[1].error);
    EXPECT_EQ(recorder->answers[1].error->domain, kOBNDirectionsErrorDomain);

    // A good request after two failed ones shows that an error does not leave the queue blocked.
    ask(at(60, "1"), at(6, "1"));
    waitForAnswers(3);
    EXPECT_TRUE(recorder->answers[2].route);
}

TEST_F(KitDirectionsManager, ABadServerResponseFailsWithCodeOne) {
    // Declared first so that the server outlives the network and manager that talk to it.
    platform::MalformedReplyServer broken;
    auto brokenNetwork = OBNNetworkManager::make(WKRCommunicationManager::make(broken.baseUrl(), session), session);
    auto brokenManager = OBNDirectionsManager::make(OBNCommunicationManager::make(brokenNetwork));
    brokenManager->setDelegate(recorder);
    brokenManager->requestDirections(std::make_shared<OBNDirectionsRequest>(at(60, "1"), at(6, "1")));
    // waitForAnswers watches the fixture's own manager, so this separate one needs its own
    // condition.
    runUntil([&] { return !recorder->answers.empty() && !brokenManager->processing(); });
    ASSERT_TRUE(recorder->answers[0].error);
    EXPECT_EQ(recorder->answers[0].error->domain, kOBNDirectionsErrorDomain);
    EXPECT_EQ(recorder->answers[0].error->code, 1);
    EXPECT_TRUE(recorder->answers[0].error->userInfo.empty());
    // At least one connection shows that the request really reached the server before it failed.
    EXPECT_GE(broken.connections(), 1);
}

TEST_F(KitDirectionsManagerWithoutFloors, ABuildingWithoutFloorsEndsTheRequestWithAnError) {
    ask(at(60, "1"), at(6, "1"));
    // The second request checks that the queue moves on after the first error and that the missing
    // floors are reported again.
    ask(at(60, "1"), at(114, "1"));
    waitForAnswers(2);
    ASSERT_EQ(recorder->answers.size(), 2u);
    for (const auto& answer : recorder->answers) {
        ASSERT_TRUE(answer.error);
        EXPECT_EQ(answer.error->code, 0);
        EXPECT_EQ(answer.error->userInfo.at("info"), platform::Value("Could not find floors"));
    }
    EXPECT_NE(std::find(consoleLines.begin(), consoleLines.end(), "Orbena >> Could not find floors"),
              consoleLines.end());
    EXPECT_FALSE(manager->processing());
}
