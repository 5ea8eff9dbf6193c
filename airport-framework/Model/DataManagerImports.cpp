// The data manager's bulk imports: POI lists, element points and the POI catalogue.
#include <unordered_map>

#include "Common/Console.h"
#include "Model/DataManager.h"
#include "Model/ServiceValues.h"
#include "Model/_AiCategory.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/UserDefaults.h"

namespace palvexa {
namespace {

using platform::KeyPath;

// Seconds from 1970 to the platform's reference date, 2001-01-01T00:00:00Z.
constexpr double kReferenceDateSince1970 = 978307200.0;

}  // namespace

void DataManager::catchPois(nlohmann::json answer, const std::string& icao) {
    backMOC_->perform(
        [self = shared_from_this(), answer = std::move(answer), icao] { self->importPois(answer, icao); });
}

void DataManager::importPois(const nlohmann::json& answer, const std::string& icao) {
    // Counted from 2001, the scale in which deletePoiOlderThan expects its limit. For example,
    // 1,000,000,000 seconds since 1970 become 21,692,800.
    const double stamp = platform::clock().secondsSince1970() - kReferenceDateSince1970;
    const auto* features = service::array(answer, "features");
    // A list with one entry that is not an object is refused as a whole, before anything is
    // written. An empty list passes this test.
    if (!features || !std::ranges::all_of(*features, [](const auto& f) { return f.is_object(); })) return;
    auto& context = *backMOC_;
    // POIs are keyed by airport and id: another airport's POI with the same id stays its own. One
    // fetch of the airport's POIs serves every lookup of the import.
    std::unordered_map<std::int64_t, std::shared_ptr<_Poi>> byNumber;
    std::unordered_map<std::string, std::shared_ptr<_Poi>> byText;
    auto ofAirport = _Poi::fetchRequest();
    ofAirport.predicate = KeyPath("icao") == icao;
    // A text id is stored with the number 0: only numeric ids are looked up by number, or a POI "0"
    // would overwrite the first POI with a text id.
    for (const auto& poi : context.fetch(ofAirport).value_or(std::vector<std::shared_ptr<_Poi>>{})) {
        const auto text = poi->idPoiText();
        // A POI "42" is found by the number 42; one with the id "gate-a" has the number 0 and goes
        // into the text map only. A POI stored without a text id is still found by its number.
        // With duplicates, emplace keeps the first.
        if (!text || service::decimalInteger(*text)) byNumber.emplace(poi->idPoi(), poi);
        if (text) byText.emplace(*text, poi);
    }
    // And one fetch of the subcategories serves every link of the import.
    const auto subcategories = _Poi::subcategoriesById(context);
    for (const auto& feature : *features) {
        const auto* properties = service::object(feature, "properties");
        const auto id = properties ? service::text(*properties, "id") : std::nullopt;
        // A feature without an id could not be found again by a later import, so it is skipped and
        // the rest goes on.
        if (!id) continue;
        const auto number = service::decimalInteger(*id);
        std::shared_ptr<_Poi> poi;
        if (number) {
            if (auto found = byNumber.find(*number); found != byNumber.end()) poi = found->second;
        } else if (auto found = byText.find(*id); found != byText.end()) {
            poi = found->second;
        }
        if (!poi) {
            poi = _Poi::insertInto(context);
            poi->idPoiText = *id;
            poi->idPoi = number.value_or(0);
            poi->icao = icao;
            // New POIs join the maps, so an id that occurs twice in one list updates the same row
            // and does not insert a second.
            if (number) byNumber.emplace(*number, poi);
            byText.emplace(*id, poi);
        }
        // Every POI of this import gets the same stamp, so those missing from the list keep an
        // older one and can be told apart by it.
        poi->lastUpdate = stamp;
        poi->saveOrUpdateFromService(feature, subcategories);
    }
    platform::Error error;
    // Returns before the update time is written, so a failed save is not recorded as a successful
    // import.
    if (!context.save(&error)) {
        Console::write(error.localizedDescription());
        return;
    }
    // An empty list leaves the stored update time and the deletion flag as they were.
    if (features->empty()) return;
    auto& defaults = platform::UserDefaults::standard();
    defaults.setDouble("poiUpdateTime" + icao, stamp);
    defaults.synchronize();
    std::lock_guard lock(mutex_);
    lastPoisHasBeenDelete_ = false;
}

void DataManager::deletePoiOlderThan(double stampSinceReferenceDate, const std::string& icao) {
    backMOC_->perform([self = shared_from_this(), stampSinceReferenceDate, icao] {
        auto& context = *self->backMOC_;
        auto request = _Poi::fetchRequest();
        // The comparison is strict: a POI stamped exactly at the limit stays. Passing an import's
        // own stamp therefore removes just this airport's POIs that the import did not touch.
        request.predicate = KeyPath("lastUpdate") < stampSinceReferenceDate && KeyPath("icao") == icao;
        const auto older = context.fetch(request);
        if (!older || older->empty()) return;
        for (const auto& poi : *older) context.deleteObject(poi);
        (void)context.save();
        std::lock_guard lock(self->mutex_);
        // Set only when rows were deleted, and cleared again by the next import that brings POIs.
        self->lastPoisHasBeenDelete_ = true;
    });
}

// Asks for the airport's element points and updates or inserts each one. A failed request ends
// silently and leaves the stored points as they are.
void DataManager::catchPlc(const std::string& icao) {
    const std::weak_ptr<DataManager> weak = weak_from_this();
    getPlcAirport(icao, [weak, icao](bool success, std::optional<ServerElements> answer, auto) {
        auto self = weak.lock();
        if (!self || !success || !answer) return;
        self->backMOC_->perform([self, icao, answer = std::move(*answer)] {
            auto& context = *self->backMOC_;
            for (const auto& element : answer.features) {
                const auto number = service::decimalInteger(element.id);
                auto sameId = KeyPath("idPlcS") == element.id;
                // The number is compared only when the id is one: "17" matches a point stored as
                // text "17" or number 17, while "B4" matches by text alone. Comparing B4's
                // substitute 0 would hit every point with a text id.
                if (number) sameId = sameId || KeyPath("idPlc") == *number;
                auto request = _Plc::fetchRequest();
                request.predicate = KeyPath("icao") == icao && sameId;
                const auto found = context.fetch(request);
                // A failed fetch is not the same as an empty one: inserting here could duplicate a
                // point that is already stored.
                if (!found) continue;
                auto point = found->empty() ? _Plc::insertInto(context) : found->front();
                point->idPlcS = element.id;
                // Clicks on element markers fetch by the integer id.
                point->idPlc = number.value_or(0);
                point->icao = icao;
                point->saveOrUpdateFromService(element);
            }
            (void)context.save();
        });
    });
}

void DataManager::requestCatalogIfIdle() {
    {
        std::lock_guard lock(mutex_);
        // Test and set share one lock, so concurrent airport refreshes lead to a single catalogue
        // request. getOrUpdateCatCatalog clears the flag.
        if (updatingCatalog_) return;
        updatingCatalog_ = true;
    }
    const std::weak_ptr<DataManager> weak = weak_from_this();
    getPoisCatalog([weak](bool success, std::optional<std::vector<ServerCategory>> catalogue, auto) {
        if (auto self = weak.lock()) self->getOrUpdateCatCatalog(success, std::move(catalogue));
    });
}

void DataManager::getOrUpdateCatCatalog(bool success, std::optional<std::vector<ServerCategory>> catalogue) {
    {
        std::lock_guard lock(mutex_);
        // Cleared before the result is looked at, so a failed request does not block later ones.
        // After a failure the stored catalogue stays as it is.
        updatingCatalog_ = false;
    }
    if (!success || !catalogue) return;
    backMOC_->perform(
        [self = shared_from_this(), catalogue = std::move(*catalogue)] { self->importCatalog(catalogue); });
}

void DataManager::importCatalog(const std::vector<ServerCategory>& catalogue) {
    auto& context = *backMOC_;
    // Counted from 1970, unlike the POI stamps; it is compared only with other category stamps and
    // formatted as the version date below.
    const double stamp = platform::clock().secondsSince1970();
    for (const auto& record : catalogue) {
        auto request = _AiCategory::fetchRequest();
        request.predicate = KeyPath("idCat") == record.id;
        const auto found = context.fetch(request);
        auto category = found && !found->empty() ? found->front() : nullptr;
        if (!category) {
            category = _AiCategory::insertInto(context);
            category->idCat = record.id;
        }
        category->lastUpdate = stamp;
        category->saveOrUpdateFromService(record);
    }
    auto older = _AiCategory::fetchRequest();
    // Categories named in the answer now carry the new stamp, so an older one marks a category the
    // service has dropped. With 1, 2 and 3 stored and 2, 3 and 4 answered, 4 is inserted and 1
    // deleted. An empty answer removes all categories stamped earlier.
    older.predicate = KeyPath("lastUpdate") < stamp;
    if (auto rows = context.fetch(older)) {
        for (const auto& row : *rows) context.deleteObject(row);
    }
    (void)context.save();
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool("udCatReady", true);
    // This date is the catalogue version that refreshAirport hands to its plan, so writing it
    // affects whether the next refresh asks for a catalogue.
    defaults.setString("catalogVerStringDate", platform::dates::iso8601String(stamp));
    defaults.synchronize();
    // POIs imported before the catalogue had no subcategory to link to, so their links are made
    // now, in a block queued after this one.
    fixPoisRelationship();
}

// Goes through the POIs of all stored airports, because the catalogue is shared between them. One
// fetch of the subcategories serves every link.
void DataManager::fixPoisRelationship() {
    backMOC_->perform([self = shared_from_this()] {
        auto& context = *self->backMOC_;
        const auto pois = context.fetch(_Poi::fetchRequest());
        if (!pois) return;
        const auto subcategories = _Poi::subcategoriesById(context);
        for (const auto& poi : *pois) {
            poi->addInSubcategory(poi->subcategori_0(), subcategories);
            // A second subcategory of 0 stands for none, so it is not linked.
            if (poi->subcategori_1() != 0) poi->addInSubcategory(poi->subcategori_1(), subcategories);
        }
        (void)context.save();
    });
}

}  // namespace palvexa
