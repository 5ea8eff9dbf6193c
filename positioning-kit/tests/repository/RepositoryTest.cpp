// The kit repository against the loopback kit cloud over HTTP: the cache policy, where answers
// arrive, the prefetch chain, the retried building list and the API version.
#include <set>

#include "APIModels/OBNBuildingInfo.h"
#include "CloudTestFixture.h"
#include "Location/IndoorOutdoor/internal/OBNDBManager.h"
#include "Model/OBNFloor.h"
#include "Model/OBNGeofence.h"
#include "Model/OBNEvent.h"
#include "Model/OBNGraph.h"
#include "Model/OBNIndoorBuilding.h"
#include "Model/OBNKeyValueFilter.h"
#include "Model/OBNOrganizationTheme.h"
#include "Model/OBNPOI.h"
#include "Model/OBNPOICategory.h"
#include "APIModels/OBNRealTimeUserLocationAPIResponse.h"
#include "NetworkRest/OBNServices.h"
#include "Model/OBNBuilding.h"
#include "Repository/OBNCommunicationManager.h"
#include "Repository/OBNPostNetworkBackgroundProcessing.h"
#include "platform/foundation/Files.h"

namespace {

// Each test works on the repository made here, over the network object that the cloud fixture
// owns. The repository member is initialized after the CloudTest base and before SetUp, so it
// exists before the API key is configured.
class RepositoryTest : public CloudTest {
protected:
    explicit RepositoryTest(fixture::FixtureServer::Options options = {}) : CloudTest(std::move(options)) {}
    void SetUp() override { configureWithApiKey(); }

    // Compares the whole path, so a request for /api/v1/projects/101 does not count towards
    // /api/v1/projects. The count covers all requests the server has recorded so far, so a test
    // that wants only new ones must subtract an earlier count.
    int requestCount(const std::string& path) const {
        int count = 0;
        for (const auto& request : server.requests()) count += request.path == path ? 1 : 0;
        return count;
    }

    std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::make(network);
};

// How an answer arrived.
struct Arrival {
    // A counter rather than a flag, so that a handler called twice for one fetch shows up as 2.
    int answers = 0;
    bool failed = false;
    bool onMain = false;
    // True when the handler ran inside the fetch call itself, before control came back to the
    // test.
    bool beforeReturn = false;
    // Stays empty after a failure, and for the categories call, whose completion does not pass its
    // answer on.
    WKRMapping answer;
};

using Operation = std::function<void(OBNCommunicationManager&, const OBNOptions&, Arrival&, const bool& returned)>;

// The returned flag is a reference to the caller's local, which turns true only after the fetch
// call is back. Reading it here, at the moment of the answer, separates a synchronous handler
// (flag still false) from a later one.
void arrive(Arrival& arrival, const bool& returned, bool failed) {
    ++arrival.answers;
    arrival.failed = failed;
    arrival.onMain = platform::DispatchQueue::main().isCurrent();
    arrival.beforeReturn = !returned;
}

// The handler holds references only, so the arrival and the flag must outlive the fetch. The
// answer is copied before arrive raises the count, because the count is what the test waits for.
OBNResultHandler succeeded(Arrival& arrival, const bool& returned) {
    return [&arrival, &returned](const WKRMapping& answer) {
        arrival.answer = answer;
        arrive(arrival, returned, false);
    };
}

// The organization's name in the answer; empty when it holds no theme.
std::string organizationNameIn(const WKRMapping& answer) {
    // Two things can be missing: the mapping may hold no value of this type, which gives a null
    // pointer, or the shared pointer it holds may itself be null. Both end in the empty string.
    const auto* theme = OBNMappingValue<std::shared_ptr<OBNOrganizationTheme>>(answer);
    return theme && *theme ? (*theme)->organizationName.value_or("") : "";
}

// Drops the error and records only that the fetch failed; tests that care about the domain or code
// pass their own handler.
OBNFailureHandler failedWith(Arrival& arrival, const bool& returned) {
    return [&arrival, &returned](const platform::Error&) { arrive(arrival, returned, true); };
}

// Takes each operation through the same four cache states on one repository, one store and one
// clock. The steps build on each other: the first fills the store, the second reads it back, the
// third replaces it in spite of its being fresh, and the fourth finds it too old. Reordering them
// would change the expected request counts.
TEST_F(RepositoryTest, CachePolicyAnswersFreshDataFromDiskAndEverythingElseFromTheCloud) {
    struct Case {
        const char* name;
        std::string path;
        Operation call;
        // Where this is true, an answer from disk comes through the handler before the fetch call
        // returns. Where it is false, even a stored answer comes later, on the main queue. Answers
        // from the cloud come later in both cases.
        bool storedAnswerBeforeReturn;  // synchronous restores
        // Accepts any answer by default. The theme case replaces it and so checks the content in
        // all four states, which shows that the stored copy reads back the same name as the
        // downloaded one.
        std::function<void(const WKRMapping&)> checkAnswer = [](const WKRMapping&) {};
    };
    const Case cases[] = {
        {"buildings", "/api/v1/projects",
         [](auto& r, auto& o, auto& a, auto& done) {
             r.fetchBuildingsWithOptions(o, succeeded(a, done), failedWith(a, done));
         },
         true},
        {"building information", "/api/v1/projects/101",
         [](auto& r, auto& o, auto& a, auto& done) {
             r.fetchBuildingInfo("101", o, succeeded(a, done), failedWith(a, done));
         },
         false},
        {"floors", "/api/v1/projects/101/floors",
         [](auto& r, auto& o, auto& a, auto& done) {
             r.fetchFloorsForBuilding("101", o, succeeded(a, done), failedWith(a, done));
         },
         false},
        {"categories", "/api/v1/poi_categories",
         [](auto& r, auto& o, auto& a, auto& done) {
             // One completion serves both outcomes here, so the presence of an error decides
             // whether the arrival counts as failed. Capturing the reference parameters by
             // reference binds to the test's own objects, so the completion can still run after
             // this wrapper has returned.
             r.fetchCategoriesWithOptions(o,
                                          [&](const auto&, const auto& error) { arrive(a, done, error.has_value()); });
         },
         false},
        {"indoor POIs", "/api/v1/projects/101/points_of_interest",
         [](auto& r, auto& o, auto& a, auto& done) {
             r.fetchPoisOfBuilding("101", o, succeeded(a, done), failedWith(a, done));
         },
         false},
        {"outdoor POIs", "/api/v1/projects/101/exterior_pois",
         [](auto& r, auto& o, auto& a, auto& done) {
             r.fetchOutdoorPoisOfBuilding("101", o, succeeded(a, done), failedWith(a, done));
         },
         false},
        {"organization theme", "/api/v1/auth/organizations/0e6f4a52-0000-4000-8000-0000000000aa",
         [](auto& r, auto& o, auto& a, auto& done) {
             r.fetchOrganizationThemeWithOptions(o, succeeded(a, done), failedWith(a, done));
         },
         true, [](const WKRMapping& answer) { EXPECT_EQ(organizationNameIn(answer), "Sample Airports"); }},
        {"account geofences", "/api/v1/geofences/search",
         [](auto& r, auto& o, auto& a, auto& done) {
             r.fetchGeofencesWithOptions(o, succeeded(a, done), failedWith(a, done));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One cache state: how many seconds the clock moves before the call, and how many requests
        // the call may add for the case's path.
        struct Step {
            const char* state;
            OBNOptions options;
            double ageBy;
            int newRequests;
        };
        // With these steps the count for a path rises by 1, 0, 1 and 1, for instance 0 to 1, 1, 2
        // and 3. The last step ages the copy stored by the forced fetch by 86400 seconds, one day.
        const Step steps[] = {
            {"absent", {}, 0, 1},
            {"fresh", {}, 0, 0},
            {"forced", {{OBNForceRequestKey, true}}, 0, 1},
            {"stale", {}, 86400, 1},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.state);
            if (step.ageBy > 0) executor.clock().advance(step.ageBy);
            // Earlier steps and cases leave their requests in the server's record, so only the
            // difference from this count belongs to the step.
            const int before = requestCount(c.path);
            Arrival arrival;
            bool returned = false;
            c.call(*repository, step.options, arrival, returned);
            returned = true;
            runUntil([&] { return arrival.answers > 0; });
            // The wait above ends at the first answer. Running everything still queued gives a
            // second answer or an extra request the chance to appear before the counts are
            // checked.
            executor.runUntilIdle();
            EXPECT_EQ(arrival.answers, 1);
            EXPECT_FALSE(arrival.failed);
            EXPECT_EQ(requestCount(c.path) - before, step.newRequests);
            c.checkAnswer(arrival.answer);
            // Both conditions are needed: an operation with synchronous restores still answers
            // asynchronously when it has to go to the cloud.
            if (step.newRequests == 0 && c.storedAnswerBeforeReturn) {
                EXPECT_TRUE(arrival.beforeReturn);
            } else {
                EXPECT_TRUE(arrival.onMain);
                EXPECT_FALSE(arrival.beforeReturn);
            }
        }
    }
}

// Bad arguments are reported through the return value, not through a handler. The order of the
// checks differs between operations: with a bad identifier and no handlers, the floors call names
// the identifier while the POI call names the missing success handler.
TEST_F(RepositoryTest, RefusedRequestsAnswerAtOnceAndSendNothing) {
    // Gives the error's info text, or an empty string when there is no error or its info is not
    // text. A call that was wrongly accepted therefore fails the comparison instead of reading an
    // absent error.
    auto info = [](const std::optional<platform::Error>& error) {
        return error ? error->userInfo.at("info").asString() ? *error->userInfo.at("info").asString() : "" : "";
    };
    EXPECT_EQ(info(repository->fetchBuildingsWithOptions({}, nullptr, nullptr)), "Success handler must not be nil");
    EXPECT_EQ(info(repository->fetchFloorsForBuilding("12a", {}, nullptr, nullptr)),
              "Building Identifier must contain an integer value");
    EXPECT_EQ(info(repository->fetchPoisOfBuilding("12a", {}, nullptr, nullptr)), "Success handler must not be nil");
    // The handlers and the identifier are valid here, so the filters option is what gets refused:
    // it holds an options map instead of a list of filters.
    EXPECT_EQ(info(repository->fetchPoisOfBuilding(
                  "101", {{OBNCustomFiltersKey, OBNOptions{}}}, [](auto&) {}, [](auto&) {})),
              "Filters configuration is not valid.");
    // Without a completion there is nobody to answer, and this operation shows the refusal by a
    // false result instead of an error text.
    EXPECT_FALSE(repository->fetchCategoriesWithOptions({}, nullptr));
    EXPECT_TRUE(server.requests().empty());
}

// The options decide the type inside the answer. With complete information requested it is the
// internal building information, and without it the public form, so each handler must ask the
// mapping for the matching type.
TEST_F(RepositoryTest, BuildingInformationCarriesCategoriesAndFiltersApply) {
    std::shared_ptr<OBNInternalBuildingInfo> complete;
    std::shared_ptr<OBNBuildingInfo> publicForm;
    repository->fetchBuildingInfo(
        "101", {{OBNCompleteInformationKey, true}, {OBNPreloadImagesKey, false}},
        [&](const WKRMapping& answer) {
            complete = *OBNMappingValue<std::shared_ptr<OBNInternalBuildingInfo>>(answer);
        },
        [](const platform::Error& error) { ADD_FAILURE() << error.domain; });
    runUntil([&] { return complete != nullptr; });
    // Categories come from a request of their own, so this shows that they were joined to the POIs
    // before the answer was handed over.
    for (const auto& poi : complete->indoorPois) ASSERT_TRUE(poi->category);
    EXPECT_EQ(requestsTo("/maps/").size(), 0u);  // no floor plans without preloading
    repository->fetchBuildingInfo(
        "101", {},
        [&](const WKRMapping& answer) { publicForm = *OBNMappingValue<std::shared_ptr<OBNBuildingInfo>>(answer); },
        [](const platform::Error&) {});
    runUntil([&] { return publicForm != nullptr; });

    std::optional<WKRList<OBNPOI>> filtered;
    // As an anchored pattern, ^A1$ does not match the name "Gate A1", so the single POI expected
    // below has to be found through one of its values, not through its name.
    OBNOptions filters{
        {OBNCustomFiltersKey, std::vector<std::shared_ptr<OBNKeyValueFilter>>{
                                  std::make_shared<OBNKeyValueFilter>("^A1$", OBNKeyValueFilter::kFilterByValue)}}};
    repository->fetchPoisOfBuilding(
        "101", filters, [&](const WKRMapping& answer) { filtered = *OBNMappingValue<WKRList<OBNPOI>>(answer); },
        [](const platform::Error& error) { ADD_FAILURE() << error.domain; });
    runUntil([&] { return filtered.has_value(); });
    ASSERT_EQ(filtered->size(), 1u);
    EXPECT_EQ(*(*filtered)[0]->name, "Gate A1");

    std::optional<platform::Error> refusedFiltering;
    // An empty list has the right type, so it is not turned away like the wrongly typed option in
    // the refusal test. The error comes later, through the failure handler.
    repository->fetchPoisOfBuilding(
        "101", {{OBNCustomFiltersKey, std::vector<std::shared_ptr<OBNKeyValueFilter>>{}}},
        [](const WKRMapping&) { ADD_FAILURE() << "an empty filter list filters nothing"; },
        [&](const platform::Error& error) { refusedFiltering = error; });
    runUntil([&] { return refusedFiltering.has_value(); });
    EXPECT_EQ(refusedFiltering->domain, "CommunicationManagerDomain");
    EXPECT_EQ(refusedFiltering->code, 8);
    // The icon preloads these fetches started end before the cloud goes away.
    runUntil([&] { return queue->queuedTaskCount() == 0 && executor.pendingTaskCount() == 0; });
}

// Each requested identifier ends up in exactly one place: "101" gives a result, "x" is no number
// and "999" gives an error, so three requests make one result and two errors. One failing building
// is enough to choose the failure handler, which therefore also receives the results that did
// arrive.
TEST_F(RepositoryTest, BulkInformationIsKeyedByTheRequestedIdentifierAndReportsEveryError) {
    std::optional<OBNInfoByBuilding> obtained;
    std::vector<platform::Error> errors;
    repository->fetchCompleteBuildingInfoForBuildings(
        {"101", "x", "999"}, {{OBNPreloadImagesKey, false}}, [&](const OBNInfoByBuilding&) { ADD_FAILURE(); },
        [&](const OBNInfoByBuilding& results, const std::vector<platform::Error>& failures) {
            obtained = results;
            errors = failures;
        });
    runUntil([&] { return obtained.has_value(); });
    EXPECT_EQ(obtained->size(), 1u);
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so this
    // checks the exact stored type.
    EXPECT_TRUE(std::any_cast<std::shared_ptr<OBNBuildingInfo>>(&obtained->at("101")));  // the public form, kept
    EXPECT_EQ(errors.size(), 2u);
}

// The categories answer starts a walk that downloads the icons in the background. The test waits
// for that walk to store its files, then asks for single icons and checks that they come from the
// store.
TEST_F(RepositoryTest, AnIconWalkSkipsCategoriesWithoutAnIconAndGoesOn) {
    auto withIcons = std::make_shared<OBNPOICategory>();
    // These paths are ones the account's own categories use, so the walk will already have stored
    // both files when this category is asked for.
    withIcons->iconURL = std::make_shared<OBNURL>("/icons/gate.png");
    withIcons->selectedIconURL = std::make_shared<OBNURL>("/icons/gate-selected.png");
    auto withoutIcons = std::make_shared<OBNPOICategory>();
    withoutIcons->iconURL = std::make_shared<OBNURL>("");
    // The walk starts at the last category.
    bool done = false;
    repository->fetchCategoriesWithOptions({}, [&](const auto&, const auto&) { done = true; });
    runUntil([&] { return done; });
    // The categories answer does not wait for the icons. Two categories with a plain and a
    // selected icon each make four requests.
    runUntil([&] { return requestsTo("/icons/").size() == 4u; });  // the account's own two categories
    // The walk stores each icon when its answer arrives, after the server has counted the request.
    const OBNOptions storedSelectedIcon{
        {kOBNCacheIconName, OBNNetworkManager::hashFromMapURL(withIcons->selectedIconURL->direction)},
        {kOBNCacheUncheckTimestamp, true}};
    // Without this wait the selected icon could be asked for before its file is written, which
    // would send a fifth request and break the count at the end.
    runUntil([&] {
        return repository->fileManager()->existDataForResource(kOBNResourceCategoryIcon, storedSelectedIcon) ==
               kOBNCacheFresh;
    });

    std::vector<WKRData> icons;
    // An empty icon URL makes the call return false, as there is nothing to download. The next
    // call asks for the selected icon, the file waited for above.
    ASSERT_FALSE(repository->fetchSelected(false, withoutIcons, [](const auto&, const auto&) {}));
    ASSERT_TRUE(
        repository->fetchSelected(true, withIcons, [&](const auto& bytes, const auto&) { icons.push_back(*bytes); }));
    runUntil([&] { return icons.size() == 1u; });
    EXPECT_EQ(requestsTo("/icons/").size(), 4u);  // stored icons are never downloaded again
}

// A queued request that held a strong reference would keep the repository alive until the queue
// got to it. The test checks that dropping the last outside reference is enough.
TEST_F(RepositoryTest, ARepositoryLetGoWhileItsIconsAreStillQueuedIsFreed) {
    bool done = false;
    repository->fetchCategoriesWithOptions({}, [&](const auto&, const auto&) { done = true; });
    runUntil([&] { return done; });
    // The icon walk has its first request in the network queue; the queue outlives the repository.
    std::weak_ptr<OBNCommunicationManager> released = repository;
    // The fixture's pointer is the only strong one the test holds. The check follows at once,
    // without running the queue, because finishing the queued work could release a hidden
    // reference and mask the problem.
    repository.reset();
    EXPECT_TRUE(released.expired());
}

// Keeps the statuses in the order they were reported, so that a test can compare the whole
// sequence and not just the last state.
class StatusRecorder : public OBNModelDownloadObserver {
public:
    void notifyChangeOfModelDowloadStatus(std::int64_t status) override { statuses.push_back(status); }
    std::vector<std::int64_t> statuses;
};

// Runs the whole prefetch once, checks the order of its requests and what it left on the device,
// and then uses that stored model to test when a model is downloaded again.
TEST_F(RepositoryTest, PrefetchChainsAccessPointsInformationModelAndGeofences) {
    // The outer optional says whether the completion ran, the inner one whether it brought an
    // error. A finished prefetch without an error is a set outer value holding an empty inner one.
    std::optional<std::optional<platform::Error>> finished;
    // Without a completion the prefetch is refused.
    ASSERT_FALSE(repository->prefetchPositioningInfoForBuildings(std::nullopt, {}, nullptr));
    ASSERT_TRUE(repository->prefetchPositioningInfoForBuildings(
        std::nullopt, {{OBNPreloadImagesKey, false}},
        [&](const std::optional<platform::Error>& error) { finished = error; }));
    runUntil([&] { return finished.has_value(); });
    EXPECT_FALSE(finished->has_value());
    const std::vector<std::string> order{"/api/v1/projects", "/api/v1/model", "/api/v1/projects/101",
                                         "/api/v1/projects/101/calibration_model/download", "/api/v1/geofences/search"};
    std::vector<std::string> seen;
    // Keeps only the first request for each listed path. Repeats and unrelated requests do not
    // disturb the comparison, which therefore proves in which order the stages began, not that
    // each sent one request.
    for (const auto& request : server.requests()) {
        if (std::find(order.begin(), order.end(), request.path) != order.end() &&
            std::find(seen.begin(), seen.end(), request.path) == seen.end()) {
            seen.push_back(request.path);
        }
    }
    EXPECT_EQ(seen, order);
    OBNInPhoneFileUtil store;
    // The prefetch stored the model under this date, so asking with the same date reports that no
    // update is due.
    EXPECT_FALSE(store.shouldUpdateModelWithBuildingId("101", "2024-03-05T12:00:00.000Z"));
    EXPECT_EQ(store.modelFloorsPathsForBuildingIdentifier("101").size(), 2u);
    EXPECT_EQ(store.parseBLEApsFromModelWithBuildingIdentifier("101").size(), 3u);
    EXPECT_TRUE(platform::files::exists(OBNInPhoneFileUtil::pathToApsDatabase()));

    // A current model is not downloaded again; a failed download keeps it and says so.
    auto recorder = std::make_shared<StatusRecorder>();
    bool ok = false;
    const std::string link = fixture::modelDownloadPath("101");
    // The date equals the stored one, so success is called before the function returns; the check
    // below runs no queue in between.
    ASSERT_TRUE(repository->fetchBuildingModelForBuildingIdentifier(
        "101", link, "2024-03-05T12:00:00.000Z", recorder, [&] { ok = true; }, [](const auto&) {}));
    EXPECT_TRUE(ok);
    std::optional<platform::Error> failure;
    server.failNext("/api/v1/projects/101/calibration_model", 503);
    // Any date text other than the stored one calls for a download; "newer" is not a date at all.
    // The failure must leave the stored date alone, or the next call with the same text would take
    // the model as current and send nothing.
    ASSERT_TRUE(repository->fetchBuildingModelForBuildingIdentifier(
        "101", link, "newer", recorder, [] {}, [&](const auto& error) { failure = error; }));
    runUntil([&] { return failure.has_value(); });
    bool downloaded = false;
    ASSERT_TRUE(repository->fetchBuildingModelForBuildingIdentifier(
        "101", link, "newer", recorder, [&] { downloaded = true; }, [](const auto&) {}));
    runUntil([&] { return downloaded; });
    // One recorder serves all three calls, so this is the combined sequence for the current model,
    // the failed download and the successful one.
    EXPECT_EQ(recorder->statuses, (std::vector<std::int64_t>{1, 2, 2, 4, 2, 1}));
    EXPECT_EQ(store.getLastUpdateDateFromModelInCacheWithBuildingIdentifier("101"), "newer");
}

TEST_F(RepositoryTest, RetryWrapperTriesTheGivenNumberOfTimesAndOneFetchAtATime) {
    // Exactly as many failures as the first fetch has tries, so it uses them all up and the server
    // answers normally afterwards.
    server.failNext("/api/v1/projects", 500, 3);
    auto wrapper = std::make_shared<OBNRetryFetchCommunicationWrapper>(repository);
    int failures = 0;
    int successes = 0;
    wrapper->fetchBuildingsWithOptions(
        {}, [&](const auto&) { ++successes; }, [&](const auto&) { ++failures; }, 3);
    // Started while the first fetch is still running, so it is ignored and its handlers are not
    // called. Had it been accepted, the test would see a second outcome or more than three
    // requests.
    wrapper->fetchBuildingsWithOptions(
        {}, [&](const auto&) { ++successes; }, [&](const auto&) { ++failures; }, 3);
    runUntil([&] { return failures == 1; });
    executor.runUntilIdle();
    EXPECT_EQ(requestCount("/api/v1/projects"), 3);
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(wrapper->isRunning());

    wrapper->fetchBuildingsWithOptions(
        {}, [&](const auto&) { ++successes; }, [&](const auto&) { ++failures; }, 1);
    // Stopping does not take back the request already under way: it still reaches the server as
    // the fourth. Only its answer is dropped, so the sum of outcomes stays at the one failure from
    // before.
    wrapper->stop();
    runUntil([&] { return requestCount("/api/v1/projects") == 4; });
    executor.runUntilIdle();
    EXPECT_EQ(successes + failures, 1);  // the answer after stop went nowhere
}

// The version is derived from how the mapping request ends: 404 means version 1, a normal answer
// means version 2, and another error such as 500 decides nothing and is passed on with no version.
TEST_F(RepositoryTest, ApiVersionFollowsHowTheAccessPointMappingAnswers) {
    OBNApiVersionManager probe(repository);
    struct Case {
        int status;  // 0: the cloud answers
        std::optional<std::int64_t> version;
        std::optional<std::int64_t> errorCode;
    };
    const Case cases[] = {{404, 1, std::nullopt}, {500, std::nullopt, 500}, {0, 2, std::nullopt}};
    for (const Case& c : cases) {
        if (c.status) server.failNext("/api/v1/model", c.status);
        // The outer optional marks that the completion ran, which the pair alone could not show,
        // since either half may be empty.
        std::optional<std::pair<std::optional<std::int64_t>, std::optional<platform::Error>>> answer;
        probe.apiVersionNumberWithCompletion(
            [&](const auto& version, const auto& error) { answer.emplace(version, error); });
        runUntil([&] { return answer.has_value(); });
        EXPECT_EQ(answer->first, c.version) << c.status;
        EXPECT_EQ(answer->second ? std::optional<std::int64_t>(answer->second->code) : std::nullopt, c.errorCode);
    }
    // Each part takes three decimal digits: 1 * 1000000 + 2 * 1000 + 3 = 1002003. A text with only
    // two parts gives no number.
    EXPECT_EQ(OBNApiVersionManager::semanticVersionToNumber("1.2.3"), 1002003);
    EXPECT_FALSE(OBNApiVersionManager::semanticVersionToNumber("1.2"));
}

// A missing mapping without an error of its own becomes error 6, while an empty mapping is a valid
// result that clears the table. The filled mapping goes first so that the empty one has rows to
// remove.
TEST_F(RepositoryTest, TheMappingStoreReportsAMissingMappingAndTakesAnEmptyOne) {
    auto processing = OBNPostNetworkBackgroundProcessing::sharedManager();
    std::vector<std::optional<platform::Error>> answers;
    auto record = [&](const auto&, const std::optional<platform::Error>& error) { answers.push_back(error); };
    processing->storeBuildingModelApsNetworkResult(WKRBuildingsAps{{"101", {"1", "2"}}}, std::nullopt, record);
    processing->storeBuildingModelApsNetworkResult(std::nullopt, std::nullopt, record);
    processing->storeBuildingModelApsNetworkResult(WKRBuildingsAps{}, std::nullopt, record);
    executor.runUntilIdle();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_FALSE(answers[0]);
    ASSERT_TRUE(answers[1]);
    EXPECT_EQ(answers[1]->code, 6);
    EXPECT_FALSE(answers[2]);
    EXPECT_TRUE(OBNDBManager().deleteAPSBuildingsTable());  // the table exists and was emptied
}

// The levels are fetched twice and each round must add a request. The graph, also fetched twice,
// must be answered from the store the second time, with one request in total.
TEST_F(RepositoryTest, OlderLevelsComeFromTheCloudEvenWhenAnAnswerIsStored) {
    OBNIndoorBuilding building;
    building.identifier = OBNNumber(101LL);
    for (int round = 1; round <= 2; ++round) {
        std::optional<std::size_t> levels;
        ASSERT_TRUE(repository->fetchIndoorLevelsFromIndoorBuilding(
            building, {}, [&](const WKRList<OBNIndoorLevel>& answer, const auto& error) {
                EXPECT_FALSE(error);
                levels = answer.size();
            }));
        runUntil([&] { return levels.has_value(); });
        EXPECT_EQ(*levels, 2u);
        EXPECT_EQ(requestCount("/api/v1/projects/101/floors"), round);
    }
    std::optional<WKRList<OBNGraph>> graphs;
    ASSERT_TRUE(repository->fetchGraphFromIndoorBuilding(building, {},
                                                         [&](const auto& answer, const auto&) { graphs = answer; }));
    runUntil([&] { return graphs.has_value(); });
    // Clears the first answer, otherwise the next wait would end at once on the old value.
    graphs.reset();
    ASSERT_TRUE(repository->fetchGraphFromIndoorBuilding(building, {},
                                                         [&](const auto& answer, const auto&) { graphs = answer; }));
    runUntil([&] { return graphs.has_value(); });
    ASSERT_EQ(graphs->size(), 1u);  // the stored graph, prepared again
    EXPECT_EQ(requestCount("/api/v1/projects/101/paths"), 1);
    // Zero is not accepted as a building identifier, so the call is refused.
    building.identifier = OBNNumber(0LL);
    EXPECT_FALSE(repository->fetchGraphFromIndoorBuilding(building, {}, [](const auto&, const auto&) {}));
}

// The older model's part: other devices' positions, events by building, logout and the
// operations the kit does not support.
class OlderRepositoryTest : public RepositoryTest {
protected:
    // The options are needed for the base constructor, before this object exists, which is why the
    // function that builds them is static.
    OlderRepositoryTest() : RepositoryTest(options()) {}

    static fixture::FixtureServer::Options options() {
        fixture::FixtureServer::Options options;
        // A reference into the building list. Adding a building may move the list's elements, so
        // it must not be used after the push_back below.
        auto& building = options.dataset.buildings.front();
        using nlohmann::json;
        const auto feature = [](const char* id, json coordinates, json local) {
            return json{{"id", id},
                        {"geometry", {{"coordinates", coordinates}}},
                        {"properties", {{"local_coordinates", local}, {"floor_id", 201}}}};
        };
        // Three devices whose coordinate lists hold two, three and one numbers, in both the
        // geographic and the local coordinates.
        building.realtimeFeatures =
            json::array({feature("pairs", {43.3, -2.9}, {20.0, 10.0}),
                         feature("triples", {43.3, -2.9, 5.0}, {20.0, 10.0, 1.0}), feature("singles", {43.3}, {20.0})});
        // A copy of the first building, so it has the same events, which the event test relies on.
        // Only its identifier and its realtime answer differ.
        auto twelve = building;
        twelve.identifier = "12";
        twelve.realtimeAnswerText = "<html>Service unavailable</html>";
        options.dataset.buildings.push_back(twelve);
        return options;
    }

    std::optional<WKRList<OBNRealTimeUserLocationAPIResponse>> realtimeOf(const std::string& building) {
        std::optional<WKRList<OBNRealTimeUserLocationAPIResponse>> entries;
        repository->fetchRealTimeUsersForBuilding(
            building, {},
            [&](const WKRMapping& answer) {
                const auto* found = OBNMappingValue<WKRList<OBNRealTimeUserLocationAPIResponse>>(answer);
                // An answer without a list becomes an empty one, so that the wait ends and callers
                // can tell an empty success from a failure, which leaves the entries unset.
                entries = found ? *found : WKRList<OBNRealTimeUserLocationAPIResponse>{};
            },
            [](const platform::Error& error) { ADD_FAILURE() << error.domain << " " << error.code; });
        runUntil([&] { return entries.has_value(); });
        return entries;
    }
};

TEST_F(OlderRepositoryTest, RealtimeCoordinatesAreReadOnlyFromListsOfTwo) {
    const auto entries = realtimeOf("101");
    ASSERT_EQ(entries->size(), 3u);
    struct Case {
        const char* device;
        bool read;
    };
    const Case cases[] = {{"pairs", true}, {"triples", false}, {"singles", false}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& entry = *(*entries)[i];
        SCOPED_TRACE(cases[i].device);
        EXPECT_EQ(entry.deviceId, cases[i].device);
        // All four numbers follow the same rule: a list of three is left unread just like a list
        // of one, and the values stay nil instead of becoming zero. The entry itself and its floor
        // are kept either way.
        for (const OBNNumber* number : {&entry.latitude, &entry.longitude, &entry.x, &entry.y})
            EXPECT_EQ(number->isNil(), !cases[i].read);
        EXPECT_EQ(entry.floorID, "201");
    }
    // Latitude is the first of 43.3 and -2.9, and y is the second of 20 and 10.
    EXPECT_DOUBLE_EQ((*entries)[0]->latitude.doubleValue(), 43.3);
    EXPECT_DOUBLE_EQ((*entries)[0]->y.doubleValue(), 10.0);
}

// Building 12 answers with HTML text. The parsing error goes to the console and not to the failure
// handler, so callers see only an empty list.
TEST_F(OlderRepositoryTest, ARealtimeAnswerThatIsNotJsonIsAnEmptySuccess) {
    EXPECT_TRUE(realtimeOf("12")->empty());
    EXPECT_NE(std::find(consoleLines.begin(), consoleLines.end(), "Error parsing Real time JSON."), consoleLines.end());
}

TEST_F(OlderRepositoryTest, EventsOfABuildingAreAskedByItsNumber) {
    OBNBuilding building;
    building.identifier = "12";
    std::optional<std::size_t> events;
    ASSERT_TRUE(repository->fetchEventsFromBuilding(building, {}, [&](const WKRList<OBNEvent>& answer, auto error) {
        EXPECT_FALSE(error);
        events = answer.size();
    }));
    runUntil([&] { return events.has_value(); });
    const std::size_t stored = fixture::makeSmallDataset().buildings[0].events.size();
    // Guards the comparison below, which would prove nothing if both counts were zero.
    ASSERT_GT(stored, 0u);
    EXPECT_EQ(*events, stored);
    EXPECT_EQ(requestCount("/api/v1/projects/12/events"), 1);
}

TEST_F(OlderRepositoryTest, LogoutWithoutACompletionStillClearsTheCredentials) {
    // Makes sure there is a key to clear, so that its absence after the logout means something.
    ASSERT_TRUE(OBNServices::APIKey());
    EXPECT_TRUE(repository->logoutWithCompletion(nullptr));
    // The credentials are gone as soon as the call returns. The remaining logout work runs
    // afterwards, while the fixture is still alive.
    EXPECT_FALSE(OBNServices::APIKey());
    EXPECT_FALSE(OBNServices::email());
    executor.runUntilIdle();
}

TEST_F(OlderRepositoryTest, UnsupportedOperationsAnswerNoAndSendNothing) {
    OBNIndoorBuilding building;
    // A valid identifier, so the refusal below cannot come from the identifier check that turns
    // away zero.
    building.identifier = OBNNumber(101LL);
    OBNEvent event;
    EXPECT_FALSE(repository->fetchRoutesFromIndoorBuilding(building));
    EXPECT_FALSE(repository->pushCalibrationsForFloorIdentifier(201, {"/tmp/calibration.zip"}));
    EXPECT_FALSE(repository->createOccurrenceForEvent(event));
    EXPECT_FALSE(repository->updateOccurrenceForEvent(event));
    // Lets anything that was queued in spite of the refusals reach the server before the record is
    // checked.
    executor.runUntilIdle();
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
