/*
 * Imports a POI from one feature of the answer, then answers questions about the stored result:
 * its siblings on the floor, its place in a sorted list and the time to pass it. The import runs
 * in a fixed order: position, required properties, subcategory links, and last the optional
 * details that decide `hasMoreInfo`. It returns at the first required part that is missing, so
 * what was copied before that stays on the object. For many features, build the subcategory map
 * once with subcategoriesById() and pass it to each call.
 */
#include "Model/_Poi.h"

#include <array>
#include <string_view>

#include "Model/DataManager.h"
#include "Model/ServiceValues.h"
#include "Model/StoredEntitiesModel.h"
#include "Model/_Subcategory.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueueCheck.h"
#include "platform/foundation/UnicodeForms.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {

void _Poi::addSubcategoriesObject(const std::shared_ptr<_Subcategory>& subcategory) { subcategories.add(subcategory); }

namespace {

// The texts whose presence gives a POI a details page.
constexpr std::array<const char*, 11> kDetailTexts{
    "pat_descripcion_0", "pat_descripcion_1",  "pat_email",      "pat_enlace_0",   "pat_enlace_1", "pat_horario_0",
    "pat_horario_1",     "pat_imagen_marca_0", "pat_telefono_0", "pat_telefono_1", "pat_url"};

// The one detail read as a number. It is not among kDetailTexts, so by itself it gives a POI no
// details page.
constexpr const char* kDetailNumber = "pat_ppoisatts";

// A detail value of the right type: texts for the pat_ texts, whole numbers for the one number;
// null clears either.
std::optional<platform::Value> detailValue(std::string_view attribute, const nlohmann::json& value) {
    // An empty Value clears the attribute, while nullopt tells the caller to skip it and keep what
    // is stored.
    if (value.is_null()) return platform::Value();
    if (attribute == kDetailNumber) {
        if (value.is_boolean() || !value.is_number()) return std::nullopt;
        if (auto whole = service::asInteger(value)) return platform::Value(*whole);
        return std::nullopt;
    }
    if (!value.is_string()) return std::nullopt;
    return platform::Value(value.get<std::string>());
}

}  // namespace

bool _Poi::isDetailAttribute(std::string_view name) {
    // The allow-list is the model's own pat_ attributes: the detail texts and the one number.
    static const auto* entity = storedEntitiesModel()->entity(entityName);
    // The prefix keeps "attrs" away from the model's other attributes: a key "idPoi" or "building"
    // is refused although the model has it.
    return name.starts_with("pat_") && entity->attribute(name) != nullptr;
}

void _Poi::saveOrUpdateFromService(const nlohmann::json& feature) {
    auto context = managedObjectContext();
    // Fetches the subcategories on each call. Without a context the map is empty, so the fields
    // are still copied but no subcategory is linked.
    saveOrUpdateFromService(feature, context ? subcategoriesById(*context) : SubcategoriesById{});
}

void _Poi::saveOrUpdateFromService(const nlohmann::json& feature, const SubcategoriesById& subcategoriesOfImport) {
    const auto* geometry = service::object(feature, "geometry");
    if (!geometry) return ErrorFromServer::errorFromBodyService("geometry");
    const auto coordinates = service::numbers(*geometry, "coordinates");
    if (!coordinates) return ErrorFromServer::errorFromBodyService("coordinates");
    lon = coordinates->empty() ? 0.0 : coordinates->front();
    lat = coordinates->empty() ? 0.0 : coordinates->back();
    const auto* properties = service::object(feature, "properties");
    if (!properties) return ErrorFromServer::errorFromBodyService("properties");
    using service::copyRequired;
    if (!copyRequired(building, service::integer(*properties, "building"), "building") ||
        !copyRequired(level, service::integer(*properties, "level"), "level") ||
        !copyRequired(routable, service::flag(*properties, "routable"), "routable") ||
        !copyRequired(priority, service::integer(*properties, "priority"), "priority")) {
        return;
    }
    const auto ids = service::integers(*properties, "subcategories");
    if (!ids) return ErrorFromServer::errorFromBodyService("subcategories");
    // The answer's list replaces the earlier one, links included.
    for (const auto& old : subcategories()) subcategories.remove(old);
    // The first two ids are kept, with 0 for a missing one: [7] stores 7 and 0, [7, 9, 4] stores 7
    // and 9. The ids are stored even when no subcategory with that id exists to link.
    subcategori_0 = ids->empty() ? 0 : (*ids)[0];
    subcategori_1 = ids->size() > 1 ? (*ids)[1] : 0;
    if (!ids->empty()) addInSubcategory((*ids)[0], subcategoriesOfImport);
    if (ids->size() > 1) addInSubcategory((*ids)[1], subcategoriesOfImport);

    const auto* attrs = service::object(*properties, "attrs");
    // Without "attrs" the stored details and `hasMoreInfo` stay as they were.
    if (!attrs) return;
    for (const auto& [key, value] : attrs->items()) {
        if (!isDetailAttribute(key)) continue;
        // A value of the wrong type is skipped on its own, and the loop goes on with the next key.
        if (auto detail = detailValue(key, value)) (void)setValue(key, *detail);
    }
    // Judged by the stored texts rather than by this answer's keys, so a text left from an earlier
    // import still counts. An empty text does not.
    bool details = false;
    for (const char* text : kDetailTexts) {
        const auto& stored = this->value(text);
        details = details || (stored.isString() && !stored.asString()->empty());
    }
    hasMoreInfo = details;
}

void _Poi::addInSubcategory(std::int64_t idSubcat, const SubcategoriesById& subcategoriesOfImport) {
    // An unknown id is ignored. The link is made from the subcategory's side, and
    // shared_from_this() needs the POI to be held by a shared_ptr already.
    const auto found = subcategoriesOfImport.find(idSubcat);
    if (found != subcategoriesOfImport.end())
        found->second->addPoisObject(std::static_pointer_cast<_Poi>(shared_from_this()));
}

_Poi::SubcategoriesById _Poi::subcategoriesById(platform::ManagedObjectContext& context) {
    SubcategoriesById byId;
    for (const auto& subcategory :
         context.fetch(_Subcategory::fetchRequest()).value_or(std::vector<std::shared_ptr<_Subcategory>>{})) {
        // emplace keeps the entry already there, so the first subcategory fetched wins when an id
        // occurs twice.
        byId.emplace(subcategory->idSubcat(), subcategory);
    }
    return byId;
}

std::vector<std::shared_ptr<_Poi>> _Poi::fetchMyBrothers() const {
    auto context = managedObjectContext();
    if (!context) return {};
    auto request = fetchRequest();
    request.predicate = platform::KeyPath("building") == building() && platform::KeyPath("level") == level() &&
                        platform::KeyPath("pat_nombre") == pat_nombre().value_or("") &&
                        platform::KeyPath("subcategori_0") == subcategori_0() && platform::KeyPath("idPoi") != idPoi();
    // A failed fetch gives an empty list, the same as no match.
    return context->fetch(request).value_or(std::vector<std::shared_ptr<_Poi>>{});
}

// Building decides before level: building 2, level 5 comes before building 3, level 0.
bool operator<(const _Poi& a, const _Poi& b) {
    if (a.building() != b.building()) return a.building() < b.building();
    if (a.level() != b.level()) return a.level() < b.level();
    const auto nameA = a.pat_nombre();
    const auto nameB = b.pat_nombre();
    // Two POIs without a name give false both ways, so they count as equal, as a strict ordering
    // for sorting requires.
    if (!nameA || !nameB) return !nameA && nameB;
    // UTF-8 bytes sort in the order of the scalar values they encode.
    return platform::canonicallyComposed(*nameA) < platform::canonicallyComposed(*nameB);
}

}  // namespace palvexa

namespace palvexa {

std::optional<double> _Poi::timeToThrough() const {
    // The overload below reads just the waits it is given and so carries no such check.
    PALVEXA_ASSERT_ON_MAIN();
    return timeToThrough(DataManager::shared().crtAirportControls());
}

std::optional<double> _Poi::timeToThrough(const std::optional<AirportControls>& controls) const {
    if (!controls) return std::nullopt;
    const auto control = controls->controlPoi(idPoi());
    // A wait expires at `dateExpire` itself, not a second later.
    if (!control || !control->last_wait_s || platform::clock().secondsSince1970() >= control->dateExpire)
        return std::nullopt;
    // A last wait of 90 gives 180 seconds.
    return 2 * *control->last_wait_s;
}

}  // namespace palvexa
