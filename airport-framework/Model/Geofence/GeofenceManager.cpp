/*
 * Builds the day's geofences for one airport and delivers their messages as positions arrive.
 * currentGeofence loads the rows and hands a ready manager to its completion; checkNewLocation
 * then tests each position by floor, polygon and time of day. A message that was shown shortens
 * the list, and save stores the remaining ids so that a later build on the same UTC day and
 * airport leaves out those already shown, except "always" ones. One static flag admits a single
 * build at a time, and a second flag in each manager blocks nested position checks.
 */
#include "Model/Geofence/GeofenceManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Model/_CDGeofence.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentContainer.h"

namespace palvexa {

namespace {

// Fixed-width, zero-padded text sorts in time order, which lets evaluateGeofence compare strings.
// The time is UTC, so stored windows are compared as UTC too.
std::string timeOfDayNow() {
    static const platform::dates::DateFormatter formatter("HH:mm:ss", platform::dates::kUtc);
    return formatter.format(platform::clock().secondsSince1970());
}

// Id and name together identify a geofence, the same pair markNeverAgain searches for.
bool sameGeofence(const Geofence& a, const Geofence& b) { return a.id == b.id && a.name == b.name; }

// Clears `evaluating` however the build ends.
struct EvaluatingReset {
    ~EvaluatingReset() { GeofenceManager::evaluating = false; }
};

}  // namespace

// Serves as the session key, which changes at midnight UTC: seconds 86399 and 86400 belong to
// different sessions.
std::string todayShortString(double secondsSince1970) {
    static const platform::dates::DateFormatter formatter("M/d/yy", platform::dates::kUtc);
    return formatter.format(secondsSince1970);
}

// The result carries only session, airport and ids; it has no geofences or services and serves
// just to resume a session.
std::optional<GeofenceManager> GeofenceManager::saved() {
    const auto data = platform::UserDefaults::standard().data(savedKey);
    if (!data) return std::nullopt;
    // With exceptions turned off, bad text gives a discarded value. The first at() then throws on
    // it, so bad JSON, a missing key and a wrong type all end in the same catch.
    const auto json = nlohmann::json::parse(data->begin(), data->end(), nullptr, false);
    try {
        GeofenceManager restored;
        restored.session = json.at("session").get<std::string>();
        restored.liveGeofences = json.at("liveGeofences").get<std::vector<std::int64_t>>();
        restored.icao = json.at("icao").get<std::string>();
        return restored;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// Only ids are written; the geofences themselves are read from the store again. Without a list the
// array is empty, which a later build still takes as a live list.
void GeofenceManager::save() const {
    nlohmann::json ids = nlohmann::json::array();
    if (_geofences)
        for (const auto& geofence : *_geofences) ids.push_back(geofence.id);
    const std::string text = nlohmann::json{{"session", session}, {"liveGeofences", ids}, {"icao", icao}}.dump();
    platform::UserDefaults::standard().setData(savedKey, platform::Value::Data(text.begin(), text.end()));
}

void GeofenceManager::currentGeofence(const std::string& icao, std::shared_ptr<const GeofenceServices> services,
                                      std::function<void(GeofenceManager)> completion) {
    // A call made during another build returns at once and its completion never runs.
    if (evaluating.exchange(true)) return;

    GeofenceManager building;
    building.icao = icao;
    building.session = todayShortString(platform::clock().secondsSince1970());
    building.services_ = services;
    // Stays unset unless both the day and the airport match, and unset is what lets
    // catchOrUpdateGeofences go to the server.
    std::optional<std::vector<std::int64_t>> live;
    if (const auto restored = saved(); restored && restored->session == building.session && restored->icao == icao)
        live = restored->liveGeofences;

    services->importContext->perform([services, building, live, completion = std::move(completion)] {
        services->catchOrUpdateGeofences(
            building.icao, live, [building, completion](bool success, std::optional<GeofenceServices::Rows> rows) {
                // Declared first, so it is destroyed after the completion returns or throws. A
                // completion that calls currentGeofence directly is therefore still turned away.
                EvaluatingReset reset;
                GeofenceManager result = building;
                // On failure the list stays unset, and checkNewLocation ignores every position.
                if (success && rows) {
                    std::vector<Geofence> geofences;
                    // Rows without a usable multipolygon are left out.
                    for (const auto& row : *rows)
                        if (auto geofence = Geofence::fromCoreData(*row)) geofences.push_back(std::move(*geofence));
                    result._geofences = filterByUserNotification(geofences);
                }
                completion(std::move(result));
            });
    });
}

void GeofenceManager::checkNewLocation(const GeofencePosition& position) {
    // Delivering can run outside code that reports a new position; that nested call is ignored.
    // The flag is a plain bool, so calls must not come from several threads at once.
    if (evaluatingPosition) return;
    evaluatingPosition = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{evaluatingPosition};
    if (!position.floorLevel || !_geofences) return;

    // Chosen once: geofences a delivery removes are still tested in this check.
    std::vector<Geofence> onFloor;
    // Copies are needed because a delivery erases from _geofences, which would invalidate
    // iterators over it.
    std::copy_if(_geofences->begin(), _geofences->end(), std::back_inserter(onFloor),
                 [&](const Geofence& geofence) { return geofence.level == *position.floorLevel; });
    for (const auto& geofence : onFloor) {
        if (!geofence.geometry) continue;
        for (int i = 0; i < geofence.geometry->getGeometryCount(); ++i) {
            const auto polygon = geofence.geometry->getGeometry(i);
            // Fewer than three points enclose no area.
            if (!polygon || polygon->getPoses().size() < 3) continue;
            if (!platform::ringContains(polygon->getPoses(), position.longitude, position.latitude)) continue;
            // One geofence is delivered at most once per position, however many of its polygons hold it.
            if (evaluateGeofence(geofence)) deliver(geofence);
            // Also reached when the time window is closed, since another polygon of the same
            // geofence would get the same answer.
            break;
        }
    }
}

// Both ends are inclusive and a missing end is open. With 22:00:00 to 06:00:00, 23:30:00 passes as
// after the start and 05:00:00 as before the end, while 12:00:00 is neither and fails.
bool GeofenceManager::evaluateGeofence(const Geofence& geofence) const {
    const std::string now = timeOfDayNow();
    const bool afterStart = !geofence.starTime || now >= *geofence.starTime;
    const bool beforeEnd = !geofence.endTime || now <= *geofence.endTime;
    // A start later than the end is a window across midnight.
    if (geofence.starTime && geofence.endTime && *geofence.starTime > *geofence.endTime) return afterStart || beforeEnd;
    return afterStart && beforeEnd;
}

// With a map controller the geofence is posted for it to handle; otherwise the audience is asked
// to act and reports whether it did.
void GeofenceManager::deliver(const Geofence& geofence) {
    const auto& audience = services_ ? services_->audience : nullptr;
    if (!audience) return;
    bool shown = false;
    if (audience->hasMapController()) {
        // The pointer refers to checkNewLocation's local copy, so an observer must not keep it
        // beyond that check.
        platform::NotificationCenter::defaultCenter().post(Geofence::reached, &geofence);
        // Counted only when a map screen was there to show it.
        shown = audience->isMapScreenVisible();
    } else {
        shown = audience->enterInGeofenceAction(
            {geofence.name, geofence.message, Geofence::kindOfMessage(geofence.category), icao, geofence.idPoi});
    }
    // An unshown geofence stays in the list and is tried again at the next matching position.
    if (!shown) return;
    // Must come before save, so that the stored ids no longer include what was just shown.
    geofenceWasLaunched(geofence);
    try {
        save();
    } catch (const nlohmann::json::exception&) {
        // The in-memory list has changed all the same.
    }
}

// A oncePerCategoryAndVisit geofence removes its whole category: showing one commercial geofence
// removes the other commercial ones but leaves commercialParking. The rest remove only themselves,
// "always" included, though the next build brings those back from the store.
void GeofenceManager::geofenceWasLaunched(const Geofence& geofence) {
    // Done before the list is checked, so the stored row is marked even when no list is loaded.
    if (geofence.frecuency == Geofence::Frecuency::onlyOnceGlobal) markNeverAgain(geofence);
    if (!_geofences) return;
    if (geofence.frecuency == Geofence::Frecuency::oncePerCategoryAndVisit)
        std::erase_if(*_geofences, [&](const Geofence& other) { return other.category == geofence.category; });
    else
        std::erase_if(*_geofences, [&](const Geofence& other) { return sameGeofence(other, geofence); });
}

// Makes the removal outlast the session by marking the stored row, which later live-list and
// merged results then skip.
void GeofenceManager::markNeverAgain(const Geofence& geofence) const {
    if (!services_ || !services_->container) return;
    auto context = services_->container->newBackgroundContext();
    // The block captures the id and name by value because the geofence reference may be gone when
    // it runs; capturing the context keeps it alive until then.
    context->perform([context, id = geofence.id, name = geofence.name] {
        using platform::ComparisonOperator;
        using platform::Predicate;
        const auto rows = context->fetch(platform::FetchRequest<_CDGeofence>{
            _CDGeofence::entityName,
            Predicate::comparison("idGeo", ComparisonOperator::equal, platform::Value(id)) &&
                Predicate::comparison("name", ComparisonOperator::equal, platform::Value(name)),
            {}});
        // With no matching row, or a failed fetch, there is nothing to mark and nothing is saved.
        if (!rows || rows->empty()) return;
        rows->front()->noShowAgain = true;
        context->save();
    });
}

}  // namespace palvexa
