/*
 * Checks a filtering request on the caller's thread and does the matching later on one serial
 * queue. filterCustomFieldsOfElements either refuses at once, with no completion to follow, or
 * queues doesPOIs, which puts the elements through doesPOIBase one by one. The result then moves
 * to the completion queue. Expressions are compiled when a filter is built, so a pattern that does
 * not compile is known before anything is queued.
 */
#include "Model/OBNSearchManager.h"

#include <algorithm>
#include <mutex>

#include "DebugTool/OBNConsole.h"

// A pattern that does not compile leaves regularExpression empty and its reason in error; after a
// good compile error is left untouched.
OBNKeyValueFilter::OBNKeyValueFilter(std::string pattern, int32_t filterBy) : filterBy(filterBy), pattern(pattern) {
    platform::Error compileError;
    regularExpression = platform::RegularExpression::make(this->pattern, {}, &compileError);
    if (!regularExpression) error = compileError;
}

// call_once lets the first callers arrive on several threads and still makes one queue. Sharing it
// makes filterings run one after another, in the order they were queued.
platform::DispatchQueue OBNSearchManager::filterQueue() {
    static std::once_flag created;
    static std::optional<platform::DispatchQueue> queue;
    std::call_once(created, [] { queue = platform::DispatchQueue::serial("Filter QUEUE"); });
    return *queue;
}

bool OBNSearchManager::filterCustomFieldsOfElements(const OBNPOIList& elements,
                                                    const std::vector<std::shared_ptr<OBNKeyValueFilter>>& filters,
                                                    platform::Error* error, const OBNSearchOptions& options,
                                                    OBNSearchCompletion completion) {
    platform::DispatchQueue queue = filterQueue();
    auto refuse = [&](int64_t code) {
        if (error) *error = errorForCode(code);
        return false;
    };
    if (elements.empty() || filters.empty()) return refuse(kInvalidParametersError);
    // One bad filter refuses the whole request; the good ones are not run without it.
    for (const auto& filter : filters) {
        if (!filter || !filter->isValid()) {
            if (error) OBNConsole::write("Orbena >> some regexes are not valid: " + (filter ? filter->pattern : ""));
            return refuse(kInvalidParametersError);
        }
    }
    if (!completion) return refuse(kMissingCompletionError);

    // A nil number is kept out of AND even if it reads as 0, so it means OR, like an absent
    // option.
    bool isAnd = options.filterMode && options.filterMode->longLongValue() == 0 && !options.filterMode->isNil();
    platform::DispatchQueue completionQueue = options.operationQueue.value_or(platform::DispatchQueue::main());
    // The lists are copied: callers may change theirs before the completion runs.
    queue.async([elements, filters, isAnd, completionQueue, completion = std::move(completion)] {
        auto passing = doesPOIs(elements, filters, isAnd);
        // The second hop keeps a slow completion from holding up the next filtering on the filter
        // queue.
        completionQueue.async([completion, passing = std::move(passing)] { completion(passing); });
    });
    return true;
}

std::optional<OBNPOIList> OBNSearchManager::doesPOIs(const OBNPOIList& elements,
                                                     const std::vector<std::shared_ptr<OBNKeyValueFilter>>& filters,
                                                     bool isPerformingAnd) {
    OBNPOIList passing;
    for (const auto& element : elements) {
        if (!element || !doesPOIBase(*element, filters, isPerformingAnd)) continue;
        // Duplicates are told by pointer: the same object listed twice passes once, while two
        // objects with equal contents both stay.
        if (std::find(passing.begin(), passing.end(), element) == passing.end()) passing.push_back(element);
    }
    if (passing.empty()) return std::nullopt;
    return passing;
}

bool OBNSearchManager::doesPOIBase(const OBNPOI& poi, const std::vector<std::shared_ptr<OBNKeyValueFilter>>& filters,
                                   bool filterModeAnd) {
    if (!poi.customFields) return false;
    // With AND, a single field must satisfy the filters together; matches are not gathered across
    // fields. Take a key filter "color" and a value filter "red": {color: red} reaches met = 2 and
    // passes, while {color: blue, size: red} reaches 1 in each field and fails.
    for (const auto& [key, value] : *poi.customFields) {
        size_t met = 0;
        for (const auto& filter : filters) {
            auto targets = filterByKeys(filter->filterBy);
            // A filter aimed at both key and value takes no part here: it never matches nor counts.
            if (targets.size() != 1 || !filter->regularExpression) continue;
            const std::string& subject = targets.front() == "key" ? key : value;
            if (!filter->regularExpression->hasMatch(subject)) continue;
            if (!filterModeAnd) return true;
            ++met;
        }
        // met is compared with the full filter count, so under AND a filter skipped above keeps
        // the POI from passing.
        if (filterModeAnd && met == filters.size()) return true;
    }
    return false;
}

// Tests one filter against a whole dictionary. The mode matters when the filter aims at both key
// and value: AND wants both matched within the same field, OR takes either.
bool OBNSearchManager::doesDictionary(const OBNCustomFields& dictionary, const OBNKeyValueFilter& filter,
                                      bool filterModeAnd) {
    if (!filter.regularExpression) return false;
    const auto& expression = *filter.regularExpression;
    auto targets = filterByKeys(filter.filterBy);
    for (const auto& [key, value] : dictionary) {
        if (targets.size() == 1) {
            if (expression.numberOfMatches(targets.front() == "key" ? key : value) > 0) return true;
            continue;
        }
        bool inKey = expression.numberOfMatches(key) > 0;
        bool inValue = expression.numberOfMatches(value) > 0;
        if (filterModeAnd ? (inKey && inValue) : (inKey || inValue)) return true;
    }
    return false;
}

// Callers read the aim from the size of the result: one entry for key or value alone, two for any
// other number.
std::vector<std::string> OBNSearchManager::filterByKeys(int32_t filterBy) {
    if (filterBy == OBNKeyValueFilter::kFilterByValue) return {"value"};
    if (filterBy == OBNKeyValueFilter::kFilterByKey) return {"key"};
    return {"key", "value"};
}

std::optional<std::string> OBNSearchManager::stringWithSearchErrorCode(int64_t code) {
    if (code == kInvalidParametersError) return "Array parameters must not be nil nor empty";
    if (code == kMissingCompletionError) return "Completion block must not be nil";
    return std::nullopt;
}

// A code without a text still makes an error, with an empty description.
platform::Error OBNSearchManager::errorForCode(int64_t code) {
    return platform::Error(kOBNSearchErrorDomain, code,
                           {{platform::kLocalizedDescriptionKey, stringWithSearchErrorCode(code).value_or("")}});
}
