// A building's positioning looked up by the kit's internal communication, against the loopback kit
// cloud: from the building list (its refusals, the network then the fresh disk copy, a missing
// building), and as the building, server and model of the older building information.
#include "APIModels/OBNPositioningBuildingInfo.h"
#include "CloudTestFixture.h"
#include "Repository/OBNInternalCommunicationManager.h"

namespace {

class PositioningLookupTest : public CloudTest {
protected:
    void SetUp() override { configureWithApiKey(); }

    std::shared_ptr<OBNInternalCommunicationManager> internal =
        std::make_shared<OBNInternalCommunicationManager>(network);
};

// Gives an empty string when the error has no info entry or when the entry is not text, so
// comparing the result never dereferences a null pointer.
std::string infoOf(const platform::Error& error) {
    const auto* text = error.userInfo.count("info") ? error.userInfo.at("info").asString() : nullptr;
    return text ? *text : "";
}

// This form of the call has two ways to fail. Bad arguments come back as the returned error and no
// handler runs; once a lookup is accepted, the call returns nothing and exactly one outcome
// arrives through the handlers, as for the missing building.
TEST_F(PositioningLookupTest, FromTheBuildingListRefusalsAnswerAtOnceAndAFreshListIsReadInPlace) {
    struct Outcome {
        // beforeReturn is true when a handler ran inside the call itself, which tells an answer
        // read in place from one that came later.
        bool answered = false, beforeReturn = false;
        std::shared_ptr<OBNPositioningBuildingInfo> info;
        std::optional<platform::Error> error;
    };
    const auto lookUp = [&](const std::string& building) {
        // The handlers share ownership of both objects, so an answer arriving after lookUp has
        // given up waiting still writes to live memory.
        auto outcome = std::make_shared<Outcome>();
        auto returned = std::make_shared<bool>(false);
        const auto refused = internal->fetchPositioningInfoOfBuilding(
            building, {},
            [outcome, returned](const WKRMapping& answer) {
                const auto* info = OBNMappingValue<std::shared_ptr<OBNPositioningBuildingInfo>>(answer);
                *outcome = {true, !*returned, info ? *info : nullptr, std::nullopt};
            },
            [outcome, returned](const platform::Error& error) {
                *outcome = {true, !*returned, nullptr, error};
            });
        *returned = true;
        // Setting the flag after the call and before this wait is what makes beforeReturn
        // meaningful: a handler run by runUntil sees it already true.
        EXPECT_FALSE(refused) << building;
        runUntil([&] { return outcome->answered; });
        return *outcome;
    };

    // Both handlers report a failure if run, so the refusal has to come through the return value
    // alone.
    const auto notANumber = internal->fetchPositioningInfoOfBuilding(
        "12a", {}, [](const WKRMapping&) { ADD_FAILURE(); }, [](const platform::Error&) { ADD_FAILURE(); });
    ASSERT_TRUE(notANumber);
    EXPECT_EQ(notANumber->code, 2);
    EXPECT_EQ(infoOf(*notANumber), "Building Identifier must contain an integer value");
    const auto noSuccess =
        internal->fetchPositioningInfoOfBuilding("101", {}, nullptr, [](const platform::Error&) { ADD_FAILURE(); });
    ASSERT_TRUE(noSuccess);
    EXPECT_EQ(infoOf(*noSuccess), "Success handler must not be nil");
    // Must stay ahead of the first accepted lookup, which does send a request; here it proves both
    // refusals were decided locally.
    EXPECT_TRUE(server.requests().empty());

    // The order of the two lookups matters. The first finds no list on disk and answers later from
    // the network; the second finds the list just saved and answers before returning. The single
    // request to the projects path confirms that the second never went out.
    const auto fromCloud = lookUp("101");
    ASSERT_TRUE(fromCloud.info);
    EXPECT_FALSE(fromCloud.beforeReturn);
    EXPECT_EQ(fromCloud.info->serverURL->direction, server.baseUrl() + "/positioning");
    const auto fromDisk = lookUp("101");
    ASSERT_TRUE(fromDisk.info);
    EXPECT_TRUE(fromDisk.beforeReturn) << "the fresh list is read on the caller's thread";
    EXPECT_EQ(fromDisk.info->serverURL->direction, fromCloud.info->serverURL->direction);
    EXPECT_EQ(requestsTo("/api/v1/projects").size(), 1u);

    // The identifier is valid, so the call is accepted; the building is missed only when the list
    // is searched, and error 3 arrives through the failure handler.
    const auto missing = lookUp("999");
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->code, 3);
    EXPECT_EQ(infoOf(*missing.error), "Could not found information");
}

// The older form returns a bool for whether the lookup was accepted, and a single completion then
// receives either the positioning or an error.
TEST_F(PositioningLookupTest, ThroughTheOlderInformationItGivesTheBuildingItsServerAndItsModel) {
    struct Outcome {
        bool answered = false;
        std::shared_ptr<OBNBuildingPositioning> positioning;
        std::optional<platform::Error> error;
    };
    const auto lookUp = [&](const std::string& building) {
        auto outcome = std::make_shared<Outcome>();
        EXPECT_TRUE(
            internal->fetchPositioningInfoOfBuilding(building,
                                                     [outcome](std::shared_ptr<OBNBuildingPositioning> positioning,
                                                               const std::optional<platform::Error>& error) {
                                                         *outcome = {true, std::move(positioning), error};
                                                     }))
            << building;
        runUntil([&] { return outcome->answered; });
        return *outcome;
    };

    const auto found = lookUp("101");
    ASSERT_TRUE(found.positioning) << (found.error ? found.error->domain : "");
    const auto& building = *found.positioning->building;
    EXPECT_EQ(building.identifier, "101");
    EXPECT_EQ(building.name, "Small Terminal");
    EXPECT_EQ(building.infoHTML, "<p>Small terminal</p>");
    // The centre is compared within 0.0001 degrees, about 11 metres of latitude, so this is no
    // check of exact coordinates.
    EXPECT_NEAR(building.center().latitude, 43.30125, 1e-4);
    EXPECT_NEAR(building.center().longitude, -2.91056, 1e-4);
    EXPECT_DOUBLE_EQ(building.width.doubleValue(), 120.0);
    EXPECT_DOUBLE_EQ(building.height.doubleValue(), 60.0);
    EXPECT_NEAR(building.rotation->radians(), 0.25, 1e-6);
    // These fields must stay unset on the building this lookup returns, so callers can't count on
    // them here.
    EXPECT_FALSE(building.createdAt || building.updatedAt || building.customFields);
    EXPECT_EQ(found.positioning->serverURL->direction, server.baseUrl() + "/positioning");
    ASSERT_TRUE(found.positioning->model);
    EXPECT_EQ(found.positioning->model->identifier, "9001");
    // Only the download path is looked for inside the address, so the text around it may vary.
    EXPECT_NE(found.positioning->model->modelURL->direction.find(fixture::modelDownloadPath("101")), std::string::npos);

    // The lookup is accepted, as lookUp itself expects, so an unknown building shows up as an
    // error in the completion and not as a false return.
    const auto unknown = lookUp("999");
    EXPECT_FALSE(unknown.positioning);
    EXPECT_TRUE(unknown.error) << "the cloud's refusal is passed on";

    // Refused without a call back: no completion, not a number, or no building the repository asks for.
    const auto never = [](std::shared_ptr<OBNBuildingPositioning>, const std::optional<platform::Error>&) {
        ADD_FAILURE() << "called back";
    };
    EXPECT_FALSE(internal->fetchPositioningInfoOfBuilding("101", nullptr));
    EXPECT_FALSE(internal->fetchPositioningInfoOfBuilding("12a", never));
    EXPECT_FALSE(internal->fetchPositioningInfoOfBuilding("0", never));
}

}  // namespace
