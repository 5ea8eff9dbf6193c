#pragma once
// Filters points of interest by their custom fields on the serial "Filter QUEUE" and hands
// the passing ones to a completion on the caller's queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/OBNKeyValueFilter.h"
#include "Model/OBNNumber.h"
#include "Model/OBNPOI.h"
#include "Model/OBNResource.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"

inline constexpr const char* kOBNSearchErrorDomain = "OBNSearchDomain";
inline constexpr const char* OBNKeyValueFilterMode = "kOBNSearchFilterMode";
inline constexpr const char* kOBNSearchOptionOperationQueue = "kOBNSearchOptionOperationQueue";

// The options of a filtering, by their keys.
struct OBNSearchOptions {
    // "kOBNSearchFilterMode": integer value 0 asks every filter to hold (AND); absent or any other, one suffices (OR).
    std::optional<OBNNumber> filterMode;
    // "kOBNSearchOptionOperationQueue": where the completion runs; the main queue when absent.
    std::optional<platform::DispatchQueue> operationQueue;
};

using OBNPOIList = std::vector<std::shared_ptr<OBNPOI>>;
// Receives the passing POIs, or nothing when none passed.
using OBNSearchCompletion = std::function<void(std::optional<OBNPOIList>)>;

class OBNSearchManager {
public:
    static constexpr int64_t kInvalidParametersError = 1;
    static constexpr int64_t kMissingCompletionError = 2;

    // YES: the filtering started and the completion will run once. NO: nothing started and
    // `error` (when given) says why.
    static bool filterCustomFieldsOfElements(const OBNPOIList& elements,
                                             const std::vector<std::shared_ptr<OBNKeyValueFilter>>& filters,
                                             platform::Error* error, const OBNSearchOptions& options,
                                             OBNSearchCompletion completion);

    static std::optional<OBNPOIList> doesPOIs(const OBNPOIList& elements,
                                              const std::vector<std::shared_ptr<OBNKeyValueFilter>>& filters,
                                              bool isPerformingAnd);
    static bool doesPOIBase(const OBNPOI& poi, const std::vector<std::shared_ptr<OBNKeyValueFilter>>& filters,
                            bool filterModeAnd);
    static bool doesDictionary(const OBNCustomFields& dictionary, const OBNKeyValueFilter& filter, bool filterModeAnd);
    static std::vector<std::string> filterByKeys(int32_t filterBy);
    static std::optional<std::string> stringWithSearchErrorCode(int64_t code);
    static platform::Error errorForCode(int64_t code);

    // Kept for callers of the older interface: always NO.
    bool doesDictionary(const OBNCustomFields&, const std::vector<std::shared_ptr<OBNKeyValueFilter>>&) const {
        return false;
    }

private:
    static platform::DispatchQueue filterQueue();
};
