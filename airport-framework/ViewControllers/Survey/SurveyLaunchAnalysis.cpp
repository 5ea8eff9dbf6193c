/*
 * Decides from a stored time and counter whether a route end offers the survey. sendNewSurvey
 * reads the record and either offers or possibly advances the counter, while surveyComplete writes
 * a fresh record. Both go through the user defaults, so nothing is cached in memory between calls.
 */
#include "ViewControllers/Survey/SurveyLaunchAnalysis.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

namespace palvexa {
namespace {

struct LaunchRecord {
    double lastLaunchData = 0;
    std::int64_t counter = 0;
};

// A floating-point counter counts only with a whole value, as the record's first write stores 0.0.
std::optional<std::int64_t> wholeNumber(const platform::Value& value) {
    if (const auto* integer = value.asInteger()) return *integer;
    if (const auto* number = value.asDouble(); number && std::isfinite(*number) && std::trunc(*number) == *number) {
        return value.numberAsInteger();
    }
    return std::nullopt;
}

std::optional<LaunchRecord> storedRecord() {
    const auto record = platform::UserDefaults::standard().dictionary(SurveyLaunchAnalysis::kRecordKey);
    if (!record) return std::nullopt;
    const auto counter = record->find("counter");
    const auto last = record->find("lastLaunchData");
    if (counter == record->end() || last == record->end()) return std::nullopt;
    const auto count = wholeNumber(counter->second);
    const auto time = last->second.isBool() ? std::nullopt : last->second.numberAsDouble();
    // A malformed record counts as no record, which makes sendNewSurvey offer the survey.
    if (!count || !time) return std::nullopt;
    return LaunchRecord{*time, *count};
}

void store(platform::Value lastLaunchData, platform::Value counter) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setDictionary(SurveyLaunchAnalysis::kRecordKey,
                           {{"lastLaunchData", std::move(lastLaunchData)}, {"counter", std::move(counter)}});
    defaults.synchronize();
}

}  // namespace

bool SurveyLaunchAnalysis::sendNewSurvey(bool hasFinished, double lastDistance) {
    if (lastDistance > kLongestUnfinishedDistance && !hasFinished) return false;
    const auto record = storedRecord();
    if (!record) return true;
    const double now = platform::clock().secondsSince1970();
    // Inside the day the counter climbs to 2 at most. Two route ends on the first day therefore
    // make the first one after it offer the survey; with none on that day, the third one after it
    // does.
    if (now < record->lastLaunchData + kDaySeconds) {
        if (record->counter <= 1) incrementCounter();
        return false;
    }
    // The counter stays as it is here, so the offer repeats at later route ends until a rating is
    // sent.
    if (record->counter > 1) return true;
    incrementCounter();
    return false;
}

void SurveyLaunchAnalysis::surveyComplete() {
    store(platform::Value(platform::clock().secondsSince1970()), platform::Value(0.0));
}

void SurveyLaunchAnalysis::incrementCounter() {
    const auto record = storedRecord();
    // The upper limit is checked because adding one to it would overflow.
    if (!record || record->counter == INT64_MAX) return;
    store(platform::Value(record->lastLaunchData), platform::Value(record->counter + 1));
}

}  // namespace palvexa
