// Filtering points of interest by regular expressions on their custom fields.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Model/OBNSearchManager.h"
#include "platform/foundation/ManualExecutor.h"

namespace {
using Filters = std::vector<std::shared_ptr<OBNKeyValueFilter>>;

// Only the custom fields are set, so whether a point passes depends on nothing else.
std::shared_ptr<OBNPOI> poiWith(OBNCustomFields fields) {
    auto poi = std::make_shared<OBNPOI>();
    poi->customFields = std::move(fields);
    return poi;
}

// The tests pass kKey, kValue or a plain 0 as filterBy; 0 aims the pattern at the key and the
// value together.
std::shared_ptr<OBNKeyValueFilter> filter(const std::string& pattern, int32_t filterBy) {
    return std::make_shared<OBNKeyValueFilter>(pattern, filterBy);
}

// The filter queue lives for the process, so one manual executor serves every filtering of this suite.
class KitSearchFilters : public ::testing::Test {
protected:
    // Created once before the first test and deleted after the last, so tests share its queues and
    // each one has to drain what it started.
    static void SetUpTestSuite() { executor = new platform::ManualExecutor(); }
    static void TearDownTestSuite() {
        delete executor;
        executor = nullptr;
    }

    // Starts a filtering and drains the queues; answers whether it started and what the completion got.
    std::pair<bool, std::optional<OBNPOIList>> run(const OBNPOIList& pois, const Filters& filters,
                                                   std::optional<OBNNumber> mode, platform::Error* error = nullptr) {
        // The completion writes to these locals by reference, so run() must not return before the
        // queues are drained.
        bool completed = false;
        std::optional<OBNPOIList> received;
        OBNSearchOptions options;
        options.filterMode = mode;
        bool started = OBNSearchManager::filterCustomFieldsOfElements(pois, filters, error, options,
                                                                      [&](std::optional<OBNPOIList> result) {
                                                                          completed = true;
                                                                          received = std::move(result);
                                                                      });
        executor->runUntilIdle();
        // Completion and return value are tied together: an accepted filtering completes, a
        // refused one never does. This also lets callers read an empty second member after a start
        // as "nothing passed" rather than "no answer yet".
        EXPECT_EQ(completed, started);
        return {started, received};
    }

    static platform::ManualExecutor* executor;
};
platform::ManualExecutor* KitSearchFilters::executor = nullptr;

constexpr int32_t kKey = OBNKeyValueFilter::kFilterByKey;
constexpr int32_t kValue = OBNKeyValueFilter::kFilterByValue;
}  // namespace

TEST_F(KitSearchFilters, AndModeNeedsEveryFilterOnOneField) {
    auto shop = poiWith({{"type", "shop"}});
    // Here the key filter matches the first field and the value filter matches the second. No
    // single field satisfies both, so mode 0 (AND) rejects this point, while the one field of shop
    // satisfies both.
    auto split = poiWith({{"type", "bar"}, {"kind", "shop"}});
    auto [started, passing] = run({shop, split}, {filter("^type$", kKey), filter("shop", kValue)}, OBNNumber(0));
    EXPECT_TRUE(started);
    ASSERT_TRUE(passing);
    EXPECT_EQ(*passing, OBNPOIList{shop});
}

TEST_F(KitSearchFilters, OrModeNeedsOneFilter) {
    auto abc = poiWith({{"type", "abcdef"}});
    auto other = poiWith({{"type", "xabc"}});
    // An absent mode has to answer like mode 1 (OR). The pattern is searched for, not matched
    // against the whole text: "^abc" accepts "abcdef", and only the anchor keeps "xabc" out.
    for (std::optional<OBNNumber> mode : {std::optional<OBNNumber>(OBNNumber(1)), std::optional<OBNNumber>()}) {
        auto [started, passing] = run({abc, other}, {filter("^abc", kValue)}, mode);
        ASSERT_TRUE(passing);
        EXPECT_EQ(*passing, OBNPOIList{abc});
    }
    // In AND mode the same single filter is still enough on its own.
    EXPECT_TRUE(run({abc}, {filter("^abc", kValue)}, OBNNumber(0)).second);
}

TEST_F(KitSearchFilters, FiltersOnKeyAndValueTogetherNeverMatch) {
    auto poi = poiWith({{"type", "shop"}});
    // The value is exactly "shop", yet a filter with target 0 gives no result in a filtering run.
    // The next line shows that OR mode does not help, even with one pattern fitting the key and
    // the other the value.
    EXPECT_FALSE(run({poi}, {filter("shop", 0)}, OBNNumber(0)).second);
    EXPECT_FALSE(run({poi}, {filter("shop", 0), filter("type", 0)}, OBNNumber(1)).second);
    // A both-target filter in an AND list lets nothing pass.
    EXPECT_FALSE(run({poi}, {filter("shop", kValue), filter("shop", 0)}, OBNNumber(0)).second);
}

TEST_F(KitSearchFilters, InvalidPatternAnswersNoAndNeverCompletes) {
    platform::Error error;
    auto poi = poiWith({{"type", "shop"}});
    // A pattern that does not compile still yields a filter object: it reports itself invalid,
    // holds no regular expression and keeps the text it was given.
    auto broken = filter("(unclosed", kValue);
    EXPECT_FALSE(broken->isValid());
    EXPECT_FALSE(broken->regularExpression);
    EXPECT_EQ(broken->pattern, "(unclosed");
    // The valid filter and OR mode do not rescue the call: one invalid filter in the list refuses
    // the whole filtering, with the same code 1 that an empty list gets.
    auto [started, passing] = run({poi}, {filter("shop", kValue), broken}, OBNNumber(1), &error);
    EXPECT_FALSE(started);
    EXPECT_EQ(error.domain, "OBNSearchDomain");
    EXPECT_EQ(error.code, 1);
    EXPECT_EQ(error.localizedDescription(), "Array parameters must not be nil nor empty");
}

TEST_F(KitSearchFilters, RefusesEmptyInputAndMissingCompletion) {
    platform::Error error;
    auto poi = poiWith({{"type", "shop"}});
    EXPECT_FALSE(run({}, {filter("shop", kValue)}, std::nullopt, &error).first);
    EXPECT_EQ(error.code, 1);
    EXPECT_FALSE(run({poi}, {}, std::nullopt, &error).first);
    // The call is made directly because run() always supplies a completion. A null one is refused
    // with its own code 2, so nothing is queued and no drain is needed.
    EXPECT_FALSE(OBNSearchManager::filterCustomFieldsOfElements({poi}, {filter("shop", kValue)}, &error, {}, nullptr));
    EXPECT_EQ(error.code, 2);
    EXPECT_EQ(error.localizedDescription(), "Completion block must not be nil");
    // A code without a text of its own gives an empty description instead of failing.
    EXPECT_EQ(OBNSearchManager::errorForCode(9).localizedDescription(), "");
}

TEST_F(KitSearchFilters, NothingPassingGivesNothingAndDuplicatesPassOnce) {
    auto poi = poiWith({{"type", "shop"}});
    auto withoutFields = std::make_shared<OBNPOI>();
    // A point without custom fields is simply not a match. When nothing passes, the completion
    // receives an empty optional, not an empty list.
    auto [started, none] = run({withoutFields, poiWith({{"type", "bar"}})}, {filter("shop", kValue)}, std::nullopt);
    EXPECT_TRUE(started);
    EXPECT_FALSE(none);
    // The same object is listed twice and comes back once.
    auto twice = run({poi, poi}, {filter("shop", kValue)}, std::nullopt).second;
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->size(), 1u);
}

TEST_F(KitSearchFilters, CompletionRunsOnTheChosenQueue) {
    auto callerQueue = platform::DispatchQueue::serial("caller");
    bool onCaller = false;
    OBNSearchOptions options;
    // Without this option the caller has no say in where the completion runs; isCurrent() inside
    // the completion tells whether it was honoured.
    options.operationQueue = callerQueue;
    ASSERT_TRUE(OBNSearchManager::filterCustomFieldsOfElements(
        {poiWith({{"type", "shop"}})}, {filter("shop", kValue)}, nullptr, options,
        [&](std::optional<OBNPOIList>) { onCaller = callerQueue.isCurrent(); }));
    executor->runUntilIdle();
    EXPECT_TRUE(onCaller);
}

TEST(KitSearchDictionary, BothTargetsFollowTheMode) {
    OBNCustomFields fields{{"shop", "bar"}};
    OBNKeyValueFilter both("shop", 0);
    // The last argument asks for both targets when true and for either when false. "shop" fits the
    // key but not the value "bar", so the first call succeeds and the second fails.
    EXPECT_TRUE(OBNSearchManager::doesDictionary(fields, both, false));
    EXPECT_FALSE(OBNSearchManager::doesDictionary(fields, both, true));
    // With a single target the flag makes no difference here: "ba" is found in the value, and the
    // key is not consulted.
    EXPECT_TRUE(OBNSearchManager::doesDictionary(fields, OBNKeyValueFilter("ba", kValue), true));
    EXPECT_EQ(OBNSearchManager::filterByKeys(7), (std::vector<std::string>{"key", "value"}));
}
