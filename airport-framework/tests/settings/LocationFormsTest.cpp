// The two location forms, the place record and the stored copies every reader of "savedIssueKey"
// and "carparkKey" relies on.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "FixtureAirports.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "ViewControllers/Settings/CarparkForm.h"
#include "ViewControllers/Settings/IssueForm.h"
#include "platform/foundation/UserDefaults.h"

namespace palvexa {
namespace {

using nlohmann::json;
using Values = LocationForm::Values;

// Checks what the two forms accept, write and read back, with no screen involved. FixedAirport
// hands a form the airport a test chooses, while a null source stands for no open airport. The
// fixture takes that airport from the imported test data and gives its building 11 the category
// CarparkForm looks for. storedJson() and storeText() bypass the forms and work on the raw stored
// bytes, so the written format and the reader's strictness are checked separately. The closing
// tests need no airport and only compare results with their input.
class FixedAirport : public FormAirport {
public:
    explicit FixedAirport(std::shared_ptr<_Airport> airport) : airport_(std::move(airport)) {}
    std::shared_ptr<_Airport> openAirport() const override { return airport_; }

private:
    std::shared_ptr<_Airport> airport_;
};

// A missing key gives a JSON null, so a comparison with an expected object fails instead of
// throwing.
json storedJson(const std::string& key) {
    const auto data = platform::UserDefaults::standard().data(key);
    return data ? json::parse(data->begin(), data->end()) : json();
}

// Stores the bytes unchecked, which lets a test plant malformed JSON.
void storeText(const std::string& key, const std::string& text) {
    platform::UserDefaults::standard().setData(key, std::vector<std::uint8_t>(text.begin(), text.end()));
}

class LocationForms : public ::testing::Test, public testing::StoredAirportsStore {
protected:
    std::shared_ptr<_Airport> qxyz;
    std::shared_ptr<_Building> carPark;

    void SetUp() override {
        // The objects belong to the context, so they are fetched and changed inside its block;
        // waiting for it means both pointers are set before a test body starts.
        importContext->performAndWait([&] {
            testing::insertFixtureAirports(*importContext);
            const auto airports = importContext->fetch(_Airport::fetchRequest());
            for (const auto& airport : *airports) {
                if (airport->icao() == "QXYZ") qxyz = airport;
            }
            // Relies on the fixture data holding QXYZ with a building 11, as both pointers are
            // used directly.
            carPark = qxyz->buildingFrom(11);
            carPark->category = std::string(CarparkForm::kCarparkCategory);
        });
    }

    std::shared_ptr<const FormAirport> open() const { return std::make_shared<FixedAirport>(qxyz); }
};

// Building 11 is the fixture's car park, and the half second in the time stamp shows that
// fractions survive storing.
const Form::Position kPlace{std::nullopt, "Gate", 2.5, 41.25, 110, 11, 1'700'000'000.5};

TEST_F(LocationForms, StoredCopiesLeaveAbsentMembersOutAndWriteEmptyEntriesAsNull) {
    const CarparkForm parking(open());
    ASSERT_TRUE(parking.saveValues({"P1 -2 / 145", std::nullopt}, kPlace));
    // An empty entry is written as null so that the texts keep their positions, whereas a member
    // without a value is left out altogether.
    EXPECT_EQ(storedJson("carparkKey"), json::parse(R"({"texts":["P1 -2 / 145",null],"icao":"QXYZ",
        "airportName":"Aeropuerto XYZ","position":{"name":"Gate","lon":2.5,"lat":41.25,"levelId":110,
        "buildingId":11,"timeStamp":1700000000.5}})"))
        << "a place without POI id has no \"idPoi\"";
    EXPECT_EQ(parking.savedCopy()->position, kPlace);

    const IssueForm issue(nullptr);  // no airport open
    ASSERT_TRUE(issue.saveValues({"Broken tap", "a@b.es"}, std::nullopt));
    // With neither an airport nor a place, icao, airportName and position are all absent and only
    // the texts remain.
    EXPECT_EQ(storedJson("savedIssueKey"), json::parse(R"({"texts":["Broken tap","a@b.es"]})"));
    issue.deleteSavedCopy();
    EXPECT_FALSE(platform::UserDefaults::standard().object("savedIssueKey"));
    EXPECT_TRUE(parking.savedCopy()) << "one copy per key";
    parking.deleteSavedCopy();
}

TEST_F(LocationForms, AnUnreadableCopyCountsAsNone) {
    // The fragment leaves the position object open, so each case can add members before closing
    // it.
    const std::string place = R"("position":{"name":"G","lon":1,"lat":2,"levelId":3,"buildingId":4)";
    // One bad member rejects the whole copy: a POI id given as text, a number among the texts, a
    // numeric icao. The first case has no icao or airportName and is still read, and its negative
    // POI id is accepted.
    const std::vector<std::pair<std::string, bool>> cases{
        {R"({"texts":["a",null],)" + place + R"(,"timeStamp":5,"idPoi":-2}})", true},
        {R"({"texts":["a"],)" + place + "}}", false},  // no timeStamp: the texts are not taken either
        {R"({"texts":["a"],)" + place + R"(,"timeStamp":5,"idPoi":"7"}})", false},
        {R"({"position":null})", false},
        {R"({"texts":[1]})", false},
        {R"({"texts":[],"icao":7})", false},
        {"not json", false},
        {"[]", false},
    };
    for (const auto& [text, readable] : cases) {
        storeText("carparkKey", text);
        EXPECT_EQ(Form::SavedLocationForm::stored("carparkKey").has_value(), readable) << text;
    }
    platform::UserDefaults::standard().setString("carparkKey", R"({"texts":[]})");  // a text, not data
    EXPECT_FALSE(Form::SavedLocationForm::stored("carparkKey"));
    platform::UserDefaults::standard().remove("carparkKey");
}

TEST_F(LocationForms, AParkingSpotThatCannotBeStoredIsReportedAsNotSaved) {
    CarparkForm parking(open());
    auto place = kPlace;
    // JSON has no notation for NaN, so a place holding one cannot be written as a copy.
    place.lon = std::numeric_limits<double>::quiet_NaN();
    // Empty until the completion runs, which tells "never called" from "reported false". It is
    // read straight after send(), so the parking form has to complete before returning.
    std::optional<bool> reported;
    parking.send({"P1", std::nullopt}, place, [&](bool success) { reported = success; });
    EXPECT_EQ(reported, false);
    EXPECT_FALSE(platform::UserDefaults::standard().object("carparkKey"));
    EXPECT_EQ(parking.configureFeedbackScreen(false).iconName, "iconosWarningT");

    // The bytes 0xff and 0xfe never occur in valid UTF-8, so this text cannot go into JSON.
    parking.send({std::string("\xff\xfe"), std::nullopt}, kPlace, [&](bool success) { reported = success; });
    EXPECT_EQ(reported, false) << "a text that is not UTF-8";

    // The same form object stores a good spot after two failures, so a failed send leaves nothing
    // behind that blocks the next.
    parking.send({"P1", std::nullopt}, kPlace, [&](bool success) { reported = success; });
    EXPECT_EQ(reported, true);
    EXPECT_EQ(parking.savedCopy()->texts, (Values{"P1", std::nullopt}));
    EXPECT_EQ(parking.configureFeedbackScreen(true).iconName, "Parking-plaza");
    parking.deleteSavedCopy();
}

TEST_F(LocationForms, OnlyAPublicCarParkOfTheOpenAirportTakesTheParkingSpot) {
    struct Case {
        std::optional<std::string> category;
        std::int64_t buildingId;
        bool withAirport;
        bool valid;
    };
    // Every refused case differs from the first in one respect: no airport, another building id,
    // no category, a trailing space or lower case. The category is therefore compared exactly,
    // without trimming or folding case.
    const Case cases[] = {
        {"PARKING PUBLICO", 11, true, true},   {"PARKING PUBLICO", 11, false, false},
        {"PARKING PUBLICO", 99, true, false},  {std::nullopt, 11, true, false},
        {"PARKING PUBLICO ", 11, true, false}, {"parking publico", 11, true, false},
    };
    for (const auto& c : cases) {
        // All cases share one building object, so its category is set anew each round, inside the
        // context's block as in SetUp().
        importContext->performAndWait([&] { carPark->category = c.category; });
        auto place = kPlace;
        place.buildingId = c.buildingId;
        place.levelId = 12345;  // the level is not checked
        const CarparkForm parking(c.withAirport ? open() : nullptr);
        EXPECT_EQ(parking.validPosition(place), c.valid) << c.category.value_or("none") << " " << c.buildingId;
    }
    // An issue can be reported from anywhere, even with no airport open.
    EXPECT_TRUE(IssueForm(nullptr).validPosition(kPlace));
}

TEST(IssueFormEntries, TheContactMustBeAnEmailAddressAndTheDetailsAreRequired) {
    const auto entries = IssueForm(nullptr).textEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].accepts(""));
    EXPECT_TRUE(entries[0].accepts("The lift is broken"));
    // An empty contact passes because it is optional. The last part needs at least two letters, so
    // "example.e" fails where "EXAMPLE.ES" passes, and stray spaces are refused rather than
    // trimmed.
    const std::vector<std::pair<std::string, bool>> contacts{
        {"", true},
        {"ana.o%+-_@mail-x.example.co", true},
        {"ANA9@EXAMPLE.ES", true},
        {"ana@example", false},
        {"ana@example.e", false},
        {"ana @example.es", false},
        {"ana@example.es ", false},
        {"@example.es", false},
    };
    for (const auto& [contact, valid] : contacts) EXPECT_EQ(entries[1].accepts(contact), valid) << contact;
}

TEST(FormPosition, TheUserPositionWithoutBuildingOrFloorGivesZeros) {
    InLocation location;
    location.lon = 2;
    location.lat = 41;
    // Only the coordinates are set on the location; the missing building and floor become 0, and
    // the second argument becomes the time stamp.
    const auto place = Form::Position::startWithUserLocation(location, 1000);
    EXPECT_EQ(place, (Form::Position{std::nullopt, "My current location", 2, 41, 0, 0, 1000}));
}

TEST(IssueBody, HoldsOnlyWhatThereIsAValueFor) {
    auto poi = kPlace;
    poi.idPoi = 12;
    struct Case {
        Values values;
        std::optional<Form::Position> position;
        json body;
    };
    // An empty text and a missing one both drop their member. The place's name and time stamp
    // never enter the body, the POI id is written as text, and with no values at all the body is
    // an empty object, not null.
    const std::vector<Case> cases{
        {{"Broken", "a@b.es"}, std::nullopt, {{"text", "Broken"}, {"notifier_email", "a@b.es"}}},
        {{"Broken", ""}, std::nullopt, {{"text", "Broken"}}},
        {{"Broken", std::nullopt},
         kPlace,
         {{"text", "Broken"}, {"lon", 2.5}, {"lat", 41.25}, {"building", 11}, {"level", 110}}},
        {{std::nullopt, std::nullopt},
         poi,
         {{"lon", 2.5}, {"lat", 41.25}, {"building", 11}, {"level", 110}, {"poi_id", "12"}}},
        {{}, std::nullopt, json::object()},
    };
    for (const auto& c : cases) EXPECT_EQ(IssueForm::issueBody(c.values, c.position), c.body) << c.body;
}

}  // namespace
}  // namespace palvexa
