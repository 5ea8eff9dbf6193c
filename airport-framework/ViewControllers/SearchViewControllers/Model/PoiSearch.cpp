/*
 * Turns a search text or a category into the POIs and subcategories to show. Text conditions run
 * in the store; removing duplicates, ordering subcategories and grouping rows happen in memory
 * afterwards. groupedPois() compares only neighbours, so its result depends on the order it is
 * given, such as that of searchPois(). categoryPoisIn() settles the chips first, because it
 * reaches POIs only through them.
 */
#include "ViewControllers/SearchViewControllers/Model/PoiSearch.h"

#include <algorithm>
#include <set>

#include "Model/_AiCategory.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {
namespace {

using platform::anyKey;
using platform::key;

// Name and subcategory are alternatives for each word separately, so of two words one may be found
// in the POI's name and the other in a subcategory's name.
platform::Predicate wordPredicate(const std::string& icao, const std::string& word) {
    return key("icao") == platform::Value(icao) &&
           (key("pat_nombre").containsIgnoringCaseAndDiacritics(word) ||
            anyKey("subcategories.name").containsIgnoringCaseAndDiacritics(word));
}

// Each blank ends a word, so two blanks in a row give an empty one: "a  b" becomes "a", "" and
// "b". An empty text gives one empty word, so the result has at least one element and front() is
// valid.
std::vector<std::string> splitAtBlanks(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (true) {
        const auto blank = text.find(' ', start);
        words.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) return words;
        start = blank + 1;
    }
}

bool sameRow(const _Poi& a, const _Poi& b) {
    return a.pat_nombre() == b.pat_nombre() && a.building() == b.building() && a.level() == b.level() &&
           a.subcategori_0() == b.subcategori_0();
}

bool byName(const std::shared_ptr<_Subcategory>& a, const std::shared_ptr<_Subcategory>& b) {
    return a->name() < b->name();  // an absent name first, then texts by their bytes, as the store sorts
}

bool hasPoiIn(const _Subcategory& subcategory, const std::string& icao) {
    // Kept in a local so that begin() and end() belong to the same container.
    const auto pois = subcategory.pois();
    return std::any_of(pois.begin(), pois.end(), [&](const auto& poi) { return poi->icao().value_or("") == icao; });
}

}  // namespace

PoiGroups groupedPois(const std::vector<std::shared_ptr<_Poi>>& sortedPois) {
    PoiGroups groups;
    for (const auto& poi : sortedPois) {
        // Only the last group is compared, and no group is stored empty, so its back() is valid.
        // Rows A, A, B, A become three groups: two As, B, and A again.
        if (!groups.empty() && sameRow(*groups.back().back(), *poi)) {
            groups.back().push_back(poi);
        } else {
            groups.push_back({poi});
        }
    }
    return groups;
}

platform::Predicate textSearchPredicate(const std::string& icao, const std::string& text) {
    const auto words = splitAtBlanks(text);
    auto predicate = wordPredicate(icao, words.front());
    for (std::size_t i = 1; i < words.size(); ++i) {
        // A doubled blank, as in "gate  12", must not add a condition for the empty word, or the
        // whole search would match nothing.
        if (!words[i].empty()) predicate = predicate && wordPredicate(icao, words[i]);
    }
    return predicate;
}

std::optional<std::vector<std::shared_ptr<_Poi>>> searchPois(platform::ManagedObjectContext& context,
                                                             const std::string& icao, const std::string& text) {
    // The sort fields are three of the four that sameRow() compares, which brings POIs that may
    // share a row next to each other.
    return context.fetch(platform::FetchRequest<_Poi>{
        _Poi::entityName, textSearchPredicate(icao, text), {{"building"}, {"level"}, {"pat_nombre"}}});
}

std::optional<std::vector<std::shared_ptr<_Subcategory>>> searchSubcategories(platform::ManagedObjectContext& context,
                                                                              const std::string& icao,
                                                                              const std::string& text) {
    auto byOwnName = context.fetch(platform::FetchRequest<_Subcategory>{
        _Subcategory::entityName,
        key("name").containsIgnoringCaseAndDiacritics(text) && anyKey("pois.icao") == platform::Value(icao),
        {}});
    // Subcategories of the airport's POIs named like the text: the same POI must be in the airport
    // and match, which two ANY conditions on the subcategory could not tell apart.
    const auto namedPois = context.fetch(platform::FetchRequest<_Poi>{
        _Poi::entityName,
        key("icao") == platform::Value(icao) && key("pat_nombre").containsIgnoringCaseAndDiacritics(text),
        {}});
    // One failed fetch fails the whole call, so a partial list is not taken for a complete one.
    if (!byOwnName || !namedPois) return std::nullopt;

    // Duplicates are recognised by object address, so both fetches have to use the same context. A
    // subcategory found by its own name and again through a POI is added once.
    std::set<const _Subcategory*> seen;
    std::vector<std::shared_ptr<_Subcategory>> found;
    auto add = [&](const std::shared_ptr<_Subcategory>& subcategory) {
        if (seen.insert(subcategory.get()).second) found.push_back(subcategory);
    };
    for (const auto& subcategory : *byOwnName) add(subcategory);
    for (const auto& poi : *namedPois)
        for (const auto& subcategory : poi->subcategories()) add(subcategory);
    // Stable, so equal names stay in the order found: matches by own name before those found
    // through a POI.
    std::stable_sort(found.begin(), found.end(), byName);
    return found;
}

CategoryPois categoryPoisIn(const _AiCategory& category, const std::string& icao,
                            const std::vector<std::int64_t>& outlinedBuildingIds) {
    CategoryPois result;
    for (const auto& subcategory : category.subcategories()) {
        // The airport code decides only which chips appear. The POIs below are chosen by building
        // alone, so with no outlined building there can be chips but no POIs.
        if (hasPoiIn(*subcategory, icao)) result.chips.push_back(subcategory);
    }
    std::stable_sort(result.chips.begin(), result.chips.end(), byName);

    const std::set<std::int64_t> outlined(outlinedBuildingIds.begin(), outlinedBuildingIds.end());
    std::set<const _Poi*> seen;
    for (const auto& subcategory : result.chips) {
        for (const auto& poi : subcategory->pois()) {
            // The building is tested first, so only listed POIs enter the set. A POI that belongs
            // to two chips is listed once.
            if (outlined.count(poi->building()) && seen.insert(poi.get()).second) result.pois.push_back(poi);
        }
    }
    // Compares the POIs themselves; comparing the shared_ptrs would order them by address.
    std::stable_sort(result.pois.begin(), result.pois.end(), [](const auto& a, const auto& b) { return *a < *b; });
    return result;
}

}  // namespace palvexa
