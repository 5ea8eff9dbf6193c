// A building's indoor and outdoor POIs, each with its category, filtered by custom fields when asked.
#include "DebugTool/OBNConsole.h"
#include "Model/OBNCustomField.h"
#include "Model/OBNKeyValueFilter.h"
#include "Model/OBNPOI.h"
#include "Model/OBNPOICategory.h"
#include "Model/OBNSearchManager.h"
#include "Repository/OBNCommunicationManager.h"
#include "Repository/OBNRepositoryErrors.h"
#include "Repository/OBNStoredAnswer.h"
#include "platform/foundation/Numbers.h"

namespace {

using OBNFilters = std::vector<std::shared_ptr<OBNKeyValueFilter>>;

constexpr const char* kFilterError = "Error while filtering. You should consider check your pattern expressions.";

}  // namespace

std::optional<platform::Error> OBNCommunicationManager::fetchPoisOfBuilding(const std::string& buildingIdentifier,
                                                                            const OBNOptions& options,
                                                                            OBNResultHandler success,
                                                                            OBNFailureHandler failure) {
    return fetchGeneralPois(buildingIdentifier, options, true, std::move(success), std::move(failure));
}

std::optional<platform::Error> OBNCommunicationManager::fetchOutdoorPoisOfBuilding(
    const std::string& buildingIdentifier, const OBNOptions& options, OBNResultHandler success,
    OBNFailureHandler failure) {
    return fetchGeneralPois(buildingIdentifier, options, false, std::move(success), std::move(failure));
}

// Shared path of the indoor and outdoor fetches. A returned error means the request was refused;
// nullopt means it is under way and the answer comes through one of the handlers. Both sources,
// disk and network, end in completePoiList.
std::optional<platform::Error> OBNCommunicationManager::fetchGeneralPois(const std::string& buildingIdentifier,
                                                                         const OBNOptions& options, bool indoor,
                                                                         OBNResultHandler success,
                                                                         OBNFailureHandler failure) {
    if (auto refused = OBNRepositoryErrors::checkHandlers(success, failure)) return refused;
    if (!OBNRepositoryErrors::isNumber(buildingIdentifier)) {
        return OBNCommunicationErrorFactory::createValidationError(kOBNIdentifierNotANumber);
    }
    const std::any* filters = OBNOptionValue(options, OBNCustomFiltersKey);
    // Filters may be absent, but if given they must have exactly the OBNFilters type.
    // completePoiList dereferences the same cast without a check and depends on this test.
    if (filters && !std::any_cast<OBNFilters>(filters)) {
        return OBNCommunicationErrorFactory::createValidationError("Filters configuration is not valid.");
    }
    // Separate resources keep a building's indoor and outdoor lists apart, since both are stored
    // under the same building identifier.
    const int resource = indoor ? kOBNResourcePoi : kOBNResourceOutdoorPoi;
    const OBNOptions cacheOptions{{kOBNCacheBuildingID, buildingIdentifier}};
    auto self = shared_from_this();
    const OBNStoredAnswer answer(fileManager_, resource, cacheOptions);
    auto fromNetwork = [self, answer, buildingIdentifier, indoor, options, success, failure] {
        auto stored = [self, answer, options, success, failure](const WKRData& data, const WKRMapping& mapping) {
            // The raw answer is saved before categories and filters are applied, so the stored
            // list is complete and can serve later calls with other filters.
            answer.save(data, "Orbena >> failed to store outdoor pois on cache");
            const auto* pois = OBNMappingValue<WKRList<OBNPOI>>(mapping);
            self->completePoiList(pois ? *pois : WKRList<OBNPOI>{}, true, options, success, failure);
        };
        return indoor ? self->networkManager_->fetchPoisOfBuilding(buildingIdentifier, stored, failure)
                      : self->networkManager_->fetchOutdoorPoisForBuilding(buildingIdentifier, stored, failure);
    };
    if (answer.read(options, [self, options, success, failure, fromNetwork](
                                 const std::any& records, const std::optional<platform::Error>& error) {
            // The method may have returned nullopt by now, so a refusal from the network can no
            // longer be returned and goes to the failure handler.
            if (error) {
                // An unreadable stored list: as if nothing had been stored.
                if (auto refused = fromNetwork()) failure(*refused);
                return;
            }
            const auto* list = std::any_cast<WKRList<OBNPOI>>(&records);
            WKRList<OBNPOI> pois = list ? *list : WKRList<OBNPOI>{};
            // Only the disk path converts here, and it must do so before completePoiList, whose
            // filtering works on the custom fields.
            OBNCustomField::convertCustomFieldsFromPOIs(pois);
            self->completePoiList(pois, false, options, success, failure);
        })) {
        return std::nullopt;
    }
    return fromNetwork();
}

// Attaches categories to the POIs, then filters them if asked. Exactly one source flag matters:
// whether the POIs have just come from the network.
void OBNCommunicationManager::completePoiList(const WKRList<OBNPOI>& pois, bool fromNetwork, const OBNOptions& options,
                                              OBNResultHandler success, OBNFailureHandler failure) {
    OBNSearchOptions searchOptions;
    if (const std::any* mode = OBNOptionValue(options, OBNKeyValueFilterMode)) {
        // The mode may be a number or text, so "1" and 1 select the same mode. A value of another
        // kind leaves the search default in place.
        if (const auto* number = std::any_cast<OBNNumber>(mode)) {
            searchOptions.filterMode = *number;
        } else if (auto text = OBNOptionText(options, OBNKeyValueFilterMode)) {
            searchOptions.filterMode = OBNNumber(static_cast<long long>(platform::numbers::integerValue(*text)));
        }
    }
    const std::any* given = OBNOptionValue(options, OBNCustomFiltersKey);
    const OBNFilters filters = given ? *std::any_cast<OBNFilters>(given) : OBNFilters{};
    // Records that the key was present, not that filters exist: an empty filter list still goes
    // through the search.
    const bool filtering = given != nullptr;
    fetchCategoriesWithOptions(
        {{OBNForceRequestKey, fromNetwork}},
        [pois, filters, filtering, searchOptions, success, failure](const WKRList<OBNPOICategory>& categories,
                                                                    const std::optional<platform::Error>& error) {
            // Without categories the whole fetch fails, even though the POIs themselves were
            // obtained.
            if (error) {
                failure(*error);
                return;
            }
            WKRList<OBNPOI> completed = completePOIs(pois, categories);
            // With no filters requested, or nothing to filter, the list is answered directly and
            // no search is started.
            if (!filtering || completed.empty()) {
                success({{"results", completed}});
                return;
            }
            // The filtered list arrives through the callback, where a missing result is reported
            // as an empty success. The returned flag only tells whether the search began.
            bool started = OBNSearchManager::filterCustomFieldsOfElements(
                completed, filters, nullptr, searchOptions, [success](std::optional<OBNPOIList> passing) {
                    success({{"results", passing.value_or(OBNPOIList{})}});
                });
            // A search that did not start is reported as a failure, which tells bad patterns apart
            // from filters that matched nothing.
            if (!started) {
                failure(platform::Error("CommunicationManagerDomain", 8,
                                        {{platform::kLocalizedDescriptionKey, kFilterError}}));
            }
        });
}
