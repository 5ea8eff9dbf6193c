#pragma once
// The search screen's queries over the stored POIs of one airport: the text search, the
// subcategory chips that go with it, and the POIs of one category. Search texts reach the store
// only as bound values of predicates.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/Predicate.h"

namespace platform {
class ManagedObjectContext;
}

namespace palvexa {

class _AiCategory;
class _Poi;
class _Subcategory;

// One result row: POIs of equal name, building, level and first subcategory that follow each
// other in the result order.
using PoiGroup = std::vector<std::shared_ptr<_Poi>>;
using PoiGroups = std::vector<PoiGroup>;

PoiGroups groupedPois(const std::vector<std::shared_ptr<_Poi>>& sortedPois);

// Every blank-separated word of the text must be in the name or a subcategory name of a POI of the
// airport, in any order, ignoring case and accents. The first word always counts, even when empty
// (then nothing matches); later empty words are skipped.
platform::Predicate textSearchPredicate(const std::string& icao, const std::string& text);

// The airport's POIs for the text, by building, level and name; nothing when the fetch fails.
std::optional<std::vector<std::shared_ptr<_Poi>>> searchPois(platform::ManagedObjectContext& context,
                                                             const std::string& icao, const std::string& text);

// The subcategories, by name, whose name holds the whole text or that hold a POI whose name holds
// it, both only where the airport has POIs of them; nothing when a fetch fails.
std::optional<std::vector<std::shared_ptr<_Subcategory>>> searchSubcategories(platform::ManagedObjectContext& context,
                                                                              const std::string& icao,
                                                                              const std::string& text);

// A category as the result list shows it: its subcategories that the airport has POIs of (by
// name), and their POIs in the buildings outlined for the open airport (each once, in POI order).
struct CategoryPois {
    std::vector<std::shared_ptr<_Subcategory>> chips;
    std::vector<std::shared_ptr<_Poi>> pois;
};
template <typename Outline>
CategoryPois categoryPois(const _AiCategory& category, const std::string& icao,
                          const std::map<std::int64_t, Outline>& outlinedBuildings);
CategoryPois categoryPoisIn(const _AiCategory& category, const std::string& icao,
                            const std::vector<std::int64_t>& outlinedBuildingIds);

template <typename Outline>
CategoryPois categoryPois(const _AiCategory& category, const std::string& icao,
                          const std::map<std::int64_t, Outline>& outlinedBuildings) {
    std::vector<std::int64_t> ids;
    ids.reserve(outlinedBuildings.size());
    for (const auto& entry : outlinedBuildings) ids.push_back(entry.first);
    return categoryPoisIn(category, icao, ids);
}

}  // namespace palvexa
