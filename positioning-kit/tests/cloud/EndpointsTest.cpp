// The cloud operations other than the token (buildings, floors, points of interest, paths, events,
// building information, categories, icons, realtime users, models, geofences, access points,
// organization, simulation files, realtime positions and metadata) against the fixture cloud:
// each validates, queues one task, is answered by exactly one handler on the main queue with its
// parsed results.
#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNIndoorBuildingModel.h"
#include "APIModels/OBNInternalBuilding.h"
#include "APIModels/OBNRealTimeUserLocationAPIResponse.h"
#include "Model/OBNLocation.h"
#include "CloudTestFixture.h"
#include "Communication/OBNCommunicationErrors.h"
#include "Model/OBNIndoorBuilding.h"
#include "Model/OBNOrganizationTheme.h"
#include "Model/OBNPOI.h"
#include "Model/OBNPOICategory.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"

namespace {

// The bytes of a model archive, read while the handler holds its file.
WKRData contentsOf(const OBNModelArchive& archive) {
    // A file that cannot be read becomes empty data, so the checks on the content fail instead of
    // the helper.
    return platform::files::readContents(archive->path()).value_or(WKRData{});
}

// Counts handler calls and remembers the last result.
struct Calls {
    int successes = 0;
    int failures = 0;
    // Starts true and can only be cleared, so a single call away from the main queue is remembered
    // whatever comes after it.
    bool allOnMain = true;
    WKRMapping mapping;
    std::optional<WKRData> data;
    std::optional<platform::Error> error;
    int total() const { return successes + failures; }

    void note() { allOnMain = allOnMain && platform::DispatchQueue::main().isCurrent(); }
    // The handlers hold a pointer to this object, so a `Calls` must stay alive until its request
    // has been answered; the tests wait for the answer before it leaves scope.
    OBNSuccessHandler success() {
        return [this](const WKRData& bytes, const WKRMapping& results) {
            note();
            ++successes;
            data = bytes;
            mapping = results;
        };
    }
    OBNFailureHandler failure() {
        return [this](const platform::Error& e) {
            note();
            ++failures;
            error = e;
        };
    }
    // Adapts the counter to the older completions that take data, result and error in one call.
    // The error alone decides the outcome, and on failure `out` keeps its earlier value. `out` is
    // held by reference and must outlive the request, just like the counter.
    template <class Result>
    OBNTripleCompletion<Result> triple(Result& out) {
        return [this, &out](const std::optional<WKRData>& bytes, const Result& result,
                            const std::optional<platform::Error>& e) {
            note();
            if (e) {
                ++failures;
                error = e;
            } else {
                ++successes;
                data = bytes;
                out = result;
            }
        };
    }
};

// Runs operations of the network manager against the local server and checks both ends: what the
// handlers received through `Calls`, and what was sent through the server's recorded requests.
class EndpointsTest : public CloudTest {
protected:
    // The key has to be in place before an operation is called. The building prepared here serves
    // the older calls that take a building object instead of an identifier.
    void SetUp() override {
        configureWithApiKey();
        building.identifier = OBNNumber(101);
        building.model = std::make_shared<OBNIndoorBuildingModel>();
        building.model->identifier = OBNNumber(9001);
        building.model->generatedAt = "2024-03-05";
        // The link already carries the API segment, as links from the cloud may, so using it also
        // covers the joining of base address and link.
        building.model->relativeLinkToDownload = "/api/v1/projects/101/calibration_model/download";
    }

    // Waits for the first answer, then runs the executor until idle so that a wrong second call
    // has a chance to arrive before the count is compared with one.
    void waitForOneCall(Calls& calls) {
        // The assertion inside `runUntil` returns only from that function, so after a timeout the
        // code goes on and the count check below fails as well.
        runUntil([&] { return calls.total() >= 1; });
        executor.runUntilIdle();
        EXPECT_EQ(calls.total(), 1);
        EXPECT_TRUE(calls.allOnMain);
    }

    // Needs at least one recorded request, as `back` on an empty list is undefined; call it after
    // an answer has been awaited.
    std::string lastPath() const { return server.requests().back().path; }
    std::string lastTarget() const {
        auto request = server.requests().back();
        // The question mark is added only when there is a query, so targets without one compare
        // equal to the plain path.
        return request.query.empty() ? request.path : request.path + "?" + request.query;
    }

    OBNIndoorBuilding building;
};

// One table covers two return conventions. Methods that return an optional error are negated,
// since no error means the request was queued, while those that return a bool are passed on as
// they are. Methods without a result are followed by `return true`.
TEST_F(EndpointsTest, EveryOperationCallsOneHandlerWithItsResults) {
    struct Case {
        const char* name;
        std::function<bool(Calls&)> call;  // answers whether it was queued
        std::string method;
        std::string target;
        // May be null, as for the simulation files, where the loop checks the request and the
        // single success but no parsed result.
        std::function<void(const Calls&)> check;
    };
    // These lists are filled through references by the older completions and read by the checks,
    // so they are declared outside the table and live as long as its lambdas.
    WKRList<OBNPOI> pois;
    WKRList<OBNGraph> graphs;
    WKRList<OBNEvent> events;
    WKRList<OBNPOICategory> categories;
    // The two icons have different paths, so the requested target shows which one was chosen; the
    // case asks for the selected one.
    auto category = std::make_shared<OBNPOICategory>();
    category->iconURL = std::make_shared<OBNURL>("/icons/gate.png");
    category->selectedIconURL = std::make_shared<OBNURL>("/icons/gate-selected.png");
    OBNPositioningBuildingInfo modelInfo;
    modelInfo.modelURL = std::make_shared<OBNURL>("/api/v1/projects/101/calibration_model/download");

    const Case cases[] = {
        {"buildings", [&](Calls& c) { return !network->fetchBuildingsSuccess(c.success(), c.failure()); }, "GET",
         "/api/v1/projects",
         [](const Calls& c) {
             // The answer is delivered in two forms: the public buildings under the default key,
             // and the internal ones, which carry the positioning data, under "internalBuildings".
             ASSERT_EQ(OBNMappingValue<WKRList<OBNBuilding>>(c.mapping)->size(), 1u);
             EXPECT_EQ((*OBNMappingValue<WKRList<OBNInternalBuilding>>(c.mapping, "internalBuildings"))[0]
                           ->positioningBuildingInfo->identifier,
                       "9001");
         }},
        {"floors", [&](Calls& c) { return !network->fetchFloorsForBuilding("101", {}, c.success(), c.failure()); },
         "GET", "/api/v1/projects/101/floors",
         [](const Calls& c) { EXPECT_EQ(OBNMappingValue<WKRList<OBNFloor>>(c.mapping)->size(), 2u); }},
        {"pois", [&](Calls& c) { return !network->fetchPoisOfBuilding("101", c.success(), c.failure()); }, "GET",
         "/api/v1/projects/101/points_of_interest",
         [](const Calls& c) { EXPECT_EQ(OBNMappingValue<WKRList<OBNPOI>>(c.mapping)->size(), 2u); }},
        {"pois of older building",
         [&](Calls& c) { return network->fetchPOIsFromIndoorBuilding(building, c.triple(pois)); }, "GET",
         "/api/v1/projects/101/points_of_interest", [&](const Calls&) { EXPECT_EQ(pois.size(), 2u); }},
        {"outdoor pois",
         [&](Calls& c) { return !network->fetchOutdoorPoisForBuilding("101", c.success(), c.failure()); }, "GET",
         "/api/v1/projects/101/exterior_pois",
         [](const Calls& c) { EXPECT_EQ(OBNMappingValue<WKRList<OBNPOI>>(c.mapping)->size(), 1u); }},
        {"graph", [&](Calls& c) { return network->fetchGraphFromIndoorBuilding(building, c.triple(graphs)); }, "GET",
         "/api/v1/projects/101/paths",
         [&](const Calls&) {
             ASSERT_EQ(graphs.size(), 1u);
             EXPECT_EQ(graphs[0]->nodes.size(), 4u);
         }},
        {"events", [&](Calls& c) { return network->fetchEventsFromIndoorBuilding(building, c.triple(events)); }, "GET",
         "/api/v1/projects/101/events", [&](const Calls&) { EXPECT_EQ(events.size(), 1u); }},
        {"building info", [&](Calls& c) { return !network->fetchBuildingInfo("101", c.success(), c.failure()); }, "GET",
         "/api/v1/projects/101",
         [](const Calls& c) {
             auto info = *OBNMappingValue<std::shared_ptr<OBNInternalBuildingInfo>>(c.mapping);
             EXPECT_EQ(info->floors.size(), 2u);
             EXPECT_EQ(info->geofences.size(), 1u);
             EXPECT_TRUE(info->hasBuildingBeenCalibrated());
         }},
        {"categories", [&](Calls& c) { return network->fetchCategoriesWithCompletion(c.triple(categories)); }, "GET",
         "/api/v1/poi_categories", [&](const Calls&) { EXPECT_EQ(categories.size(), 2u); }},
        {"icon",
         [&](Calls& c) {
             // This completion takes only bytes and an error and fits none of the adapters in
             // `Calls`, so the call is noted and counted by hand.
             return network->fetchSelected(true, category, [&c](const std::optional<WKRData>& bytes, const auto& e) {
                 c.note();
                 e ? ++c.failures : ++c.successes;
                 c.data = bytes;
             });
         },
         "GET", "/icons/gate-selected.png", [](const Calls& c) { EXPECT_EQ(c.data->at(1), 'P'); }},
        {"realtime users",
         [&](Calls& c) { return !network->fetchRealTimeUsersForBuilding("101", c.success(), c.failure()); }, "GET",
         "/api/v1/realtime/building/101",
         [](const Calls& c) {
             auto users = *OBNMappingValue<WKRList<OBNRealTimeUserLocationAPIResponse>>(c.mapping);
             ASSERT_EQ(users.size(), 1u);
             EXPECT_EQ(users[0]->deviceId, "device-7");
         }},
        {"model",
         [&](Calls& c) {
             // The bytes are copied inside the handler, while the archive is held, because the
             // check runs later, when the file may be gone.
             return network->retrieveModelWithModelInfo(
                 modelInfo, [&c](const OBNModelArchive& zip) { c.success()(contentsOf(zip), {}); }, c.failure());
         },
         "GET", "/api/v1/projects/101/calibration_model/download",
         [](const Calls& c) { EXPECT_EQ(c.data->at(0), 'P'); }},
        {"geofences",
         [&](Calls& c) {
             // The option is sent as `building_id` with its comma kept as a separator, and the
             // page and size are added by the manager.
             return !network->fetchGeofencesWithOptions({{"buildingIdentifiers", "101,102"}}, c.success(), c.failure());
         },
         "GET", "/api/v1/geofences/search?building_id=101,102&page=1&size=1000000",
         [](const Calls& c) { EXPECT_EQ(OBNMappingValue<WKRList<OBNInternalGeofence>>(c.mapping)->size(), 1u); }},
        {"access points",
         [&](Calls& c) {
             network->retrieveModelApsForBuildings({"101"}, c.success(), c.failure());
             return true;
         },
         "GET", "/api/v1/model",
         [](const Calls& c) { EXPECT_EQ(OBNMappingValue<WKRBuildingsAps>(c.mapping)->at("101").size(), 3u); }},
        {"organization",
         [&](Calls& c) { return !network->fetchOrganizationThemeWithOptions({}, c.success(), c.failure()); }, "GET",
         "/api/v1/auth/organizations/" + server.account().organizationUuid,
         [](const Calls& c) {
             EXPECT_EQ((*OBNMappingValue<std::shared_ptr<OBNOrganizationTheme>>(c.mapping))->organizationName,
                       "Sample Airports");
         }},
        {"sim files",
         [&](Calls& c) {
             network->updloadSimFiles(WKRData{'P', 'K'}, "101", c.success(), c.failure());
             return true;
         },
         "POST", "/api/v1/buildings/101/sim_files", nullptr},
        {"realtime positions",
         [&](Calls& c) {
             // The point has both geographic and cartesian coordinates and belongs to a building
             // and a floor; the check then looks for "indoor_position" in the uploaded JSON.
             auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{43.3, -2.9}, "101", "201",
                                                     OBNCartesianCoordinate::coordinateWithX(20, 10));
             auto location = std::make_shared<OBNLocation>(1709640000000.0, point, 90.0f, 0.5f, 2, 3.0f, "engine");
             network->uploadRealtimeLocations({location}, std::string("session-1"), c.success(), c.failure());
             return true;
         },
         "POST", "/api/v1/realtime/positions",
         [this](const Calls& c) {
             // 204 with an empty body is a success whose results are an empty dictionary.
             EXPECT_TRUE(c.data->empty());
             EXPECT_TRUE(OBNMappingValue<WKRMapping>(c.mapping)->empty());
             // Reads the body the server recorded, which proves what was sent; the empty answer
             // says nothing about it.
             EXPECT_TRUE(nlohmann::json::parse(server.requests().back().body).contains("indoor_position"));
         }},
        {"metadata",
         [&](Calls& c) {
             // The body is compared as exact text, so the line breaks and the two-space indent of
             // the JSON are part of what is checked.
             network->uploadMetadataWithJson({{"session", "s1"}}, c.success(), c.failure());
             return true;
         },
         "POST", "/api/v1/realtime/metadata",
         [this](const Calls&) { EXPECT_EQ(server.requests().back().body, "{\n  \"session\": \"s1\"\n}"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh counter for each case, so an answer counted in one cannot satisfy the next.
        Calls calls;
        // Stops the whole test when a request was refused, since waiting for an answer that cannot
        // come would use up the full timeout.
        ASSERT_TRUE(c.call(calls));
        waitForOneCall(calls);
        EXPECT_EQ(calls.successes, 1) << (calls.error ? calls.error->domain + " " + std::to_string(calls.error->code)
                                                      : "");
        EXPECT_EQ(server.requests().back().method, c.method);
        EXPECT_EQ(lastTarget(), c.target);
        // The checks dereference the data and mapping, which are filled only on success, so they
        // are skipped after a failure that has already been reported.
        if (c.check && calls.successes == 1) c.check(calls);
    }
}

TEST_F(EndpointsTest, StatusFourHundredFourIsAFailureWithThatCode) {
    Calls calls;
    // A well-formed number passes validation, so nothing is returned at once; the refusal comes
    // from the server and reaches the failure handler, with the HTTP status as its code.
    ASSERT_FALSE(network->fetchBuildingInfo("999", calls.success(), calls.failure()));
    waitForOneCall(calls);
    ASSERT_TRUE(calls.error);
    EXPECT_EQ(calls.error->domain, "Communication Error");
    EXPECT_EQ(calls.error->code, 404);
}

// Covers errors found before any request is made: they are the return value of the call, and the
// shared queue's task counter shows at the end that none of them led to a request.
TEST_F(EndpointsTest, ValidationRefusesAtOnceAndQueuesNothing) {
    // Empty function objects play the part of nil handlers.
    auto noSuccess = OBNSuccessHandler();
    auto noFailure = OBNFailureHandler();
    auto success = [](const WKRData&, const WKRMapping&) {};
    auto failure = [](const platform::Error&) {};
    struct Case {
        const char* name;
        std::function<std::optional<platform::Error>()> call;
        const char* message;
    };
    // The order of checks differs between operations and is fixed here. With a bad identifier and
    // no success handler, the building information call names the handler, while the points of
    // interest call names the identifier.
    const Case cases[] = {
        {"info, digits and a letter", [&] { return network->fetchBuildingInfo("12a", success, failure); },
         "Building Identifier must contain an integer value"},
        {"info, no success first", [&] { return network->fetchBuildingInfo("x", noSuccess, failure); },
         "Success handler must not be nil"},
        {"info, no failure", [&] { return network->fetchBuildingInfo("1", success, noFailure); },
         "Failure handler must not be nil"},
        {"pois, number first", [&] { return network->fetchPoisOfBuilding("x", noSuccess, noFailure); },
         "Building Identifier must contain an integer value"},
        {"outdoor pois", [&] { return network->fetchOutdoorPoisForBuilding("1/../2", success, failure); },
         "Building Identifier must contain an integer value"},
        {"buildings", [&] { return network->fetchBuildingsSuccess(success, noFailure); },
         "Failure handler must not be nil"},
        {"floors", [&] { return network->fetchFloorsForBuilding("1", {}, noSuccess, failure); },
         "Success handler must not be nil"},
    };
    for (const Case& c : cases) {
        // The error comes back directly, so there is nothing to wait for.
        auto error = c.call();
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->domain, kOBNCommunicationErrorDomain) << c.name;
        EXPECT_EQ(error->code, 2) << c.name;
        EXPECT_EQ(*error->userInfo.at("info").asString(), c.message) << c.name;
    }
    // These calls answer false without saying why. The inputs lack, in turn, a completion, a
    // category, a success handler and a building identifier.
    EXPECT_FALSE(network->fetchCategoriesWithCompletion(nullptr));
    EXPECT_FALSE(network->fetchSelected(false, nullptr, [](auto&, auto&) {}));
    EXPECT_FALSE(network->retrieveModelWithURL(std::string("/a.zip"), nullptr, failure));
    EXPECT_FALSE(network->fetchInfoOfIndoorBuilding(OBNIndoorBuilding(), [](auto&, auto&, auto&) {}));
    EXPECT_FALSE(network->fetchOrganizationThemeWithOptions({}, success, failure));
    // The condition is never true, so this simply runs the executor for 0.2 s, which gives a
    // wrongly queued task time to start before the counter is read.
    executor.runUntil([&] { return false; }, 0.2);
    EXPECT_EQ(queue->taskSequence(), 1);  // only the organization call, which answers NO but queues
}

TEST_F(EndpointsTest, OutsideValuesCannotChangeTheShapeOfTheAddress) {
    Calls floors;
    // Fetching floors does not insist on digits, so the identifier has to be escaped: each slash
    // becomes %2F and the question mark %3F, which keeps the whole text one path segment and
    // prevents a query from starting.
    network->fetchFloorsForBuilding("1/../x?y", {}, floors.success(), floors.failure());
    waitForOneCall(floors);
    // Compares the target as received, where the escapes are still visible.
    EXPECT_EQ(server.requests().back().target, "/api/v1/projects/1%2F..%2Fx%3Fy/floors");

    Calls geofences;
    // Only the comma keeps its meaning here. The ampersand and equals sign become %26 and %3D, so
    // "size=1" stays part of the identifier and does not compete with the real `size`.
    network->fetchGeofencesWithOptions({{"buildingIdentifiers", "101,1&size=1"}}, geofences.success(),
                                       geofences.failure());
    waitForOneCall(geofences);
    EXPECT_EQ(server.requests().back().query, "building_id=101,1%26size%3D1&page=1&size=1000000");

    // Links from the cloud stay paths below the base address.
    auto ok = [](const OBNModelArchive&) {};
    auto failure = [](const platform::Error&) {};
    // An absolute address is refused even over https, because it would lead the request away from
    // the configured cloud.
    EXPECT_FALSE(network->retrieveModelWithURL(std::string("https://elsewhere.test/m.zip"), ok, failure));
    // Dot segments are refused too, since resolving them could climb out of the folder the link
    // names.
    EXPECT_FALSE(network->retrieveModelWithURL(std::string("/files/../../secret"), ok, failure));
    auto category = std::make_shared<OBNPOICategory>();
    // A link starting with two slashes names a host and takes only the scheme from the base
    // address, so looking for "https:" would not be enough to catch it.
    category->iconURL = std::make_shared<OBNURL>("//elsewhere.test/i.png");
    EXPECT_FALSE(network->fetchSelected(false, category, [](auto&, auto&) {}));

    // A model link with the API segment is asked with that segment once.
    Calls model;
    ASSERT_TRUE(network->retrieveModelWithURL(
        std::string("/api/v1/projects/101/calibration_model/download"),
        [&model](const OBNModelArchive& zip) { model.success()(contentsOf(zip), {}); }, model.failure()));
    waitForOneCall(model);
    // Joining the base address and the link blindly could repeat "/api/v1"; the recorded path
    // shows it once.
    EXPECT_EQ(lastPath(), "/api/v1/projects/101/calibration_model/download");
}

TEST_F(EndpointsTest, OlderModelAdapters) {
    WKRMapping info;
    Calls infoCalls;
    // One call gathers several kinds of data for the building, yet it must still call its
    // completion a single time, with everything in one dictionary.
    ASSERT_TRUE(network->fetchInfoOfIndoorBuilding(building, infoCalls.triple(info)));
    waitForOneCall(infoCalls);
    // The test asks only that each key exists; it says nothing about the values.
    for (const char* key : {"indoorBuilding", "levels", "floors", "pois", "outdoorPois", "events", "graph"}) {
        EXPECT_TRUE(info.count(key)) << key;
    }

    WKRList<OBNIndoorBuilding> buildings;
    Calls buildingCalls;
    ASSERT_TRUE(network->fetchIndoorBuildingsWithCompletion(buildingCalls.triple(buildings)));
    waitForOneCall(buildingCalls);
    ASSERT_EQ(buildings.size(), 1u);
    // The older model holds its identifier as a number, so the cloud's building 101 is compared as
    // an integer and not as text.
    EXPECT_EQ(buildings[0]->identifier.longLongValue(), 101);

    Calls model;
    // Takes the download link from the building's own model, which `SetUp` filled in, so no
    // building information has to be fetched first.
    ASSERT_TRUE(network->retrieveModelForBuilding(
        building, [&model](const OBNModelArchive& zip) { model.success()(contentsOf(zip), {}); }, model.failure()));
    waitForOneCall(model);
    EXPECT_EQ(model.successes, 1);

    // A local type is enough for `filterPOIs`, which is generic and here works with the members
    // `level_identifier` and `typeName`.
    struct OlderPoi {
        OBNNumber level_identifier;
        std::optional<std::string> typeName;
    };
    std::vector<std::shared_ptr<OlderPoi>> older = {std::make_shared<OlderPoi>(OlderPoi{OBNNumber(1), "gate"}),
                                                    std::make_shared<OlderPoi>(OlderPoi{OBNNumber(2), "gate"}),
                                                    std::make_shared<OlderPoi>(OlderPoi{OBNNumber(2), "food"})};
    auto level = std::make_shared<OBNIndoorLevel>();
    level->identifier = OBNNumber(2);
    // Filtering by level 2 leaves two of the three, a gate and a food place; adding the type
    // "gate" leaves one, and the type without a level finds the gates of both levels.
    EXPECT_EQ(OBNNetworkManager::filterPOIs(older, *level).size(), 2u);
    EXPECT_EQ(OBNNetworkManager::filterPOIs(older, std::string("gate"), level).size(), 1u);
    EXPECT_EQ(OBNNetworkManager::filterPOIs(older, std::string("gate"), nullptr).size(), 2u);
    // Without a type or level nothing is filtered out. The comparison is on shared pointers, so
    // the result has to hold the same objects in the same order and not copies.
    EXPECT_EQ(OBNNetworkManager::filterPOIs(older, std::nullopt, nullptr), older);
}

// When several prefetch requests fail, one error has to be picked for the caller; these lists fix
// which one wins.
TEST(CommunicationErrors, PriorityAndOptions) {
    auto error = [](std::int64_t code) { return platform::Error("d", code); };
    EXPECT_FALSE(OBNErrorHelper::orderByPriorityPrefetchErrors({}));
    // Code 5 is chosen from the middle of the list, so position does not decide. The next list
    // likewise returns its second entry, 2, ahead of 1.
    EXPECT_EQ(OBNErrorHelper::orderByPriorityPrefetchErrors({error(3), error(5), error(0), error(1)})->code, 5);
    EXPECT_EQ(OBNErrorHelper::orderByPriorityPrefetchErrors({error(1), error(2)})->code, 2);
    auto options = OBNCommunicationUtils::createOptionsToGetCompleteInformationObjectFromOptions(
        platform::Value::Dictionary{{"forceRequest", true}});
    // The caller's own option is kept: "forceRequest" plus the added "CompleteInformation" makes
    // two entries.
    EXPECT_EQ(options.size(), 2u);
    EXPECT_EQ(options.at("CompleteInformation"), platform::Value(true));
    EXPECT_EQ(OBNCommunicationErrorFactory::createBuildingApsMappingError().code, 6);
}

}  // namespace
