// The decisions of one airport refresh, from the stored versions and the answer alone.
#include <gtest/gtest.h>

#include "Model/AirportRefreshPlan.h"

namespace palvexa {
namespace {

using Json = nlohmann::json;

// Its dates equal those in kComplete, so the two together ask for no work and each row can vary
// one condition. It has no buildings and no catalogue date.
const Json kAnswer = {{"cartography_version_date", "2026-11-01"},
                      {"pois_version_date", "2026-11-20"},
                      {"cartography_url", "https://read.example.test/cartography"}};

const StoredAirportVersions kComplete{"2026-11-01", "2026-11-20", true, true};

// Works on a copy of kAnswer. Keys are removed after the changes are merged, so a key given in
// both ends up absent.
Json answerWith(const Json& changes, std::initializer_list<const char*> without = {}) {
    Json answer = kAnswer;
    // An empty {} argument arrives as JSON null, not as an empty object, and update() would throw
    // on it.
    if (changes.is_object()) answer.update(changes);
    for (const char* key : without) answer.erase(key);
    return answer;
}

// Takes a plain function pointer, so the lambda passed in must not capture anything.
StoredAirportVersions completeWith(void (*change)(StoredAirportVersions&)) {
    auto stored = kComplete;
    change(stored);
    return stored;
}

// One row of the table. The name becomes part of the test name, so it must be unique and made of
// letters and digits; an empty stored value means the airport is not known yet.
struct PlanCase {
    const char* name;
    std::optional<StoredAirportVersions> stored;
    Json answer;
    AirportRefreshPlan expected;
};

// Starts from a default plan, so a row names only the fields that differ. Since whole plans are
// compared, a field the row leaves out must keep its default.
AirportRefreshPlan plan(void (*fill)(AirportRefreshPlan&)) {
    AirportRefreshPlan result;
    fill(result);
    return result;
}

class AirportRefreshPlanning : public ::testing::TestWithParam<PlanCase> {};

TEST_P(AirportRefreshPlanning, DecidesWhatChanges) {
    const auto& row = GetParam();
    // No catalogue version is stored, yet no catalogue request is expected, because the answers in
    // these rows carry no catalogue date.
    EXPECT_EQ(planAirportRefresh(row.stored, row.answer, std::nullopt), row.expected);
}

// Dates are compared as text, character by character. In DatesCompareAsText the stored "2023-9-1"
// sorts after "2023-10-01", because 9 is greater than 1 at the first difference, so nothing is
// downloaded.
INSTANTIATE_TEST_SUITE_P(
    Rows, AirportRefreshPlanning,
    ::testing::Values(
        PlanCase{"UnknownAirportAsksForEverything", std::nullopt, answerWith({}, {"cartography_version_date"}),
                 plan([](auto& p) {
                     // Without a stored airport the missing cartography date is no failure; the
                     // same gap with a stored airport ends the refresh in a later row.
                     p.cartographyChanged = true;
                     p.archiveAddress = "https://read.example.test/cartography";
                     p.requestPois = true;
                     p.newPoisVersion = "2026-11-20";
                 })},
        PlanCase{"CompleteAndUnchangedIsReadyAtOnce", kComplete, kAnswer, plan([](auto& p) { p.readyNow = true; })},
        PlanCase{"NoUnpackedArchiveDownloadsItAgain", completeWith([](auto& s) { s.fileDownload = false; }), kAnswer,
                 plan([](auto& p) {
                     // The dates are equal, so fileDownload being false is enough to trigger this.
                     // readyNow stays false while the archive is still to come.
                     p.cartographyChanged = true;
                     p.archiveAddress = "https://read.example.test/cartography";
                 })},
        PlanCase{"AnOlderAnswerDateDownloadsNothing", kComplete,
                 answerWith({{"cartography_version_date", "2026-10-01"}}), plan([](auto& p) { p.readyNow = true; })},
        PlanCase{"DatesCompareAsText", completeWith([](auto& s) { s.cartographyVerDate = "2023-9-1"; }),
                 answerWith({{"cartography_version_date", "2023-10-01"}}), plan([](auto& p) { p.readyNow = true; })},
        PlanCase{"NewerCartographyWithoutAddressSkipsOnlyTheDownload", kComplete,
                 answerWith({{"cartography_version_date", "2026-12-01"}}, {"cartography_url"}), plan([](auto& p) {
                     // The change is recorded, but without an address there is nothing to fetch.
                     // The archive already unpacked still serves, so the airport is ready.
                     p.cartographyChanged = true;
                     p.readyNow = true;
                 })},
        PlanCase{"NoArchiveAndNoAddressCanNeverComplete", completeWith([](auto& s) { s.fileDownload = false; }),
                 answerWith({}, {"cartography_url"}), plan([](auto& p) {
                     // Here there is neither an unpacked archive nor an address to get one from,
                     // so the plan flags this instead of becoming ready.
                     p.cartographyChanged = true;
                     p.noArchiveToComplete = true;
                 })},
        PlanCase{"NewerPoisAreAskedAndTheirVersionKept", kComplete, answerWith({{"pois_version_date", "2026-12-01"}}),
                 plan([](auto& p) {
                     p.requestPois = true;
                     // Set because 2026-12-01 sorts after the stored 2026-11-20. In the next row
                     // the dates are equal and only the cache is missing, so POIs are requested
                     // but this stays unset.
                     p.newPoisVersion = "2026-12-01";
                 })},
        PlanCase{"UncachedPoisAreAskedWithoutANewVersion", completeWith([](auto& s) { s.poisCached = false; }), kAnswer,
                 plan([](auto& p) { p.requestPois = true; })},
        PlanCase{"NoPoiVersionDateEndsTheRefresh", kComplete, answerWith({}, {"pois_version_date"}),
                 plan([](auto& p) { p.failure = "the answer has no POI version date"; })},
        PlanCase{"StoredAirportNeedsACartographyDate", kComplete, answerWith({}, {"cartography_version_date"}),
                 plan([](auto& p) { p.failure = "the answer has no cartography version date"; })},
        PlanCase{"KitBuildingsOnceEachInAnswerOrder", kComplete,
                 answerWith({{"buildings", Json::array({{{"orbena_id", 12}},
                                                        {{"orbena_id", 12}},
                                                        {{"orbena_id", "5"}},
                                                        {{"name", "no id"}},
                                                        3,
                                                        {{"orbena_id", 7}}})}}),
                 plan([](auto& p) {
                     // Of six entries, the second 12 is a duplicate, "5" is text rather than a
                     // number, one object has no id and the bare 3 is no object. That leaves 12
                     // and 7, in answer order and converted to text.
                     p.kitBuildings = {"12", "7"};
                     // Kit buildings do not hold back readiness.
                     p.readyNow = true;
                 })}),
    [](const auto& info) { return std::string(info.param.name); });

struct CatalogueCase {
    const char* name;
    std::optional<std::string> storedVersion;
    std::optional<std::string> answerVersion;
    bool requested;
};

class CataloguePlanning : public ::testing::TestWithParam<CatalogueCase> {};

// The comparison is strict, so equal versions request nothing, and a missing stored version counts
// as older than any answered one.
TEST_P(CataloguePlanning, AsksForTheCatalogueOnlyWhenTheStoredVersionSortsBefore) {
    const auto& row = GetParam();
    Json answer = kAnswer;
    // The key is added only when the row has a version, so AnswerWithout tests a truly absent key,
    // not a null value.
    if (row.answerVersion) answer["pois_catalog_version_date"] = *row.answerVersion;
    EXPECT_EQ(planAirportRefresh(kComplete, answer, row.storedVersion).requestCatalog, row.requested);
}

// The last row has no version on either side: with none in the answer, nothing is requested even
// though nothing is stored.
INSTANTIATE_TEST_SUITE_P(Rows, CataloguePlanning,
                         ::testing::Values(CatalogueCase{"Equal", "2026-11-01", "2026-11-01", false},
                                           CatalogueCase{"NoneStored", std::nullopt, "2026-11-01", true},
                                           CatalogueCase{"StoredBefore", "2026-10-01", "2026-11-01", true},
                                           CatalogueCase{"StoredAfter", "2026-12-01", "2026-11-01", false},
                                           CatalogueCase{"AnswerWithout", std::nullopt, std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace palvexa
