/*
 * Stores the single outdoor transition as JSON in user defaults and schedules the location
 * notifications that lead back to it. Notification ids are not stored: they are rebuilt from the
 * transition's identifier and a fixed suffix whenever they are registered, recognised or removed.
 * A tapped notification is checked against its own user info first and then against the saved
 * record, so one belonging to a replaced transition is no longer answered. The identifier must
 * therefore survive saving and reading unchanged.
 */
#include "Model/OutdoorRoute/OutdoorTransitionManager.h"

#include <nlohmann/json.hpp>

#include "Common/Console.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Numbers.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/notifications/UserNotificationCenter.h"

namespace palvexa {

namespace {

// The span from 1970 to 2001 is 11323 days of 86400 seconds, which makes 978307200.
constexpr double kReferenceDateSince1970 = 978307200.0;

// A double's default text: the shortest that reads back, always with a fractional part.
std::string doubleText(double value) {
    std::string text = platform::numbers::format(value);
    // A plain "12" becomes "12.0". Text with a point or an exponent is left alone, and the letters
    // n and i keep "nan" and "inf" from getting a fraction.
    if (text.find_first_of(".eni") == std::string::npos) text += ".0";
    return text;
}

// The caller is not told of a failure: the error arrives later in the completion and is just
// written to the console.
void addNotification(platform::NotificationRequest request) {
    platform::UserNotificationCenter::current().add(std::move(request), [](std::optional<platform::Error> error) {
        if (error) Console::write(error->localizedDescription());
    });
}

}  // namespace

double secondsSinceReferenceDate() { return platform::clock().secondsSince1970() - kReferenceDateSince1970; }

// The identifier is declared first in the struct and so is built first, while the parameter
// poiDestinationID still holds its values. Declaring it after the list would make it read a
// moved-from vector. At time 700000000.5 with destinations "12" and "34" it is "700000000.5_34";
// with no destination it ends in "_error".
OutdoorTransitionManager::OutdoorTransitionManager(std::vector<std::string> poiDestinationID, std::string icao,
                                                   double estimatedTime, double lon, double lat, std::int64_t level,
                                                   std::string genericUUID, std::optional<std::string> uuid,
                                                   std::optional<std::string> major, std::optional<std::string> minor)
    : identifier(doubleText(secondsSinceReferenceDate()) + "_" +
                 (poiDestinationID.empty() ? std::string("error") : poiDestinationID.back())),
      poiDestinationID(std::move(poiDestinationID)),
      icao(std::move(icao)),
      estimatedTime(estimatedTime),
      lon(lon),
      lat(lat),
      level(level),
      genericUUID(std::move(genericUUID)),
      uuid(std::move(uuid)),
      major(std::move(major)),
      minor(std::move(minor)) {}

bool OutdoorTransitionManager::save() const {
    nlohmann::json json{{"identifier", identifier},
                        {"state", static_cast<int>(state)},
                        {"poiDestinationID", poiDestinationID},
                        {"icao", icao},
                        {"estimatedTime", estimatedTime},
                        {"lon", lon},
                        {"lat", lat},
                        {"level", level},
                        {"genericUUID", genericUUID}};
    // An absent value is left out and not written as null, because reading treats a present key as
    // a string and would reject the whole record over a null.
    if (uuid) json["uuid"] = *uuid;
    if (major) json["major"] = *major;
    if (minor) json["minor"] = *minor;
    std::string text;
    // Text that is not UTF-8 is noticed in dump, not when the object is built. The defaults have
    // not been touched at that point, so the earlier record stays.
    try {
        text = json.dump();
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    auto& defaults = platform::UserDefaults::standard();
    // The old value has to be read before it is overwritten, so that it can be put back when
    // synchronize fails.
    const auto previous = defaults.object(savedKey);
    defaults.setData(savedKey, platform::Value::Data(text.begin(), text.end()));
    if (defaults.synchronize()) return true;
    // Readers must not meet a record the file does not hold.
    defaults.set(savedKey, previous.value_or(platform::Value()));
    return false;
}

std::optional<OutdoorTransitionManager> OutdoorTransitionManager::currentSaved() {
    const auto data = platform::UserDefaults::standard().data(savedKey);
    if (!data) return std::nullopt;
    // With exceptions turned off, broken text gives a discarded value instead of a throw. The
    // first at() below then throws on it, inside the try, and the result is nothing.
    const auto json = nlohmann::json::parse(data->begin(), data->end(), nullptr, false);
    try {
        const int state = json.at("state").get<int>();
        // The range is checked before the cast, so a stored 5 or -1 rejects the record instead of
        // becoming a State without a name.
        if (state < 0 || state > static_cast<int>(State::notificationBeaconTrigged)) return std::nullopt;
        // The private default constructor is used because the public one would make a new
        // identifier, and the notifications already scheduled would no longer match. Each field
        // read with at() is required: one that is missing or of the wrong type discards the whole
        // record.
        OutdoorTransitionManager saved;
        saved.identifier = json.at("identifier").get<std::string>();
        saved.state = static_cast<State>(state);
        saved.poiDestinationID = json.at("poiDestinationID").get<std::vector<std::string>>();
        saved.icao = json.at("icao").get<std::string>();
        saved.estimatedTime = json.at("estimatedTime").get<double>();
        saved.lon = json.at("lon").get<double>();
        saved.lat = json.at("lat").get<double>();
        saved.level = json.at("level").get<std::int64_t>();
        saved.genericUUID = json.at("genericUUID").get<std::string>();
        // A missing key leaves its field empty, which is how save writes an absent value.
        for (auto [key, field] : {std::pair{"uuid", &saved.uuid}, {"major", &saved.major}, {"minor", &saved.minor}})
            if (json.contains(key)) *field = json.at(key).get<std::string>();
        return saved;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::string OutdoorTransitionManager::notificationIdentifier(const std::string& suffix) const {
    return identifier + "_" + suffix;
}

bool OutdoorTransitionManager::owns(const std::string& notificationIdentifier) const {
    // Whole identifiers are compared, so one that merely begins with this transition's identifier
    // is not taken for its own.
    for (const char* suffix : {airportAreaSuffix, entranceSuffix, beaconsSuffix})
        if (notificationIdentifier == this->notificationIdentifier(suffix)) return true;
    return false;
}

void OutdoorTransitionManager::delete_() const {
    // Only this transition's own notifications: the host app's stay.
    const std::vector<std::string> own{notificationIdentifier(airportAreaSuffix),
                                       notificationIdentifier(entranceSuffix), notificationIdentifier(beaconsSuffix)};
    auto& center = platform::UserNotificationCenter::current();
    // Pending requests have not fired yet and delivered ones are still on show, so both lists need
    // clearing.
    center.removePendingNotificationRequests(own);
    center.removeDeliveredNotifications(own);
    auto& defaults = platform::UserDefaults::standard();
    defaults.remove(savedKey);
    defaults.synchronize();
}

platform::NotificationContent OutdoorTransitionManager::notificationContent(const std::string& notificationIdentifier,
                                                                            const std::string& englishBody,
                                                                            bool sound) const {
    // transitionAnswering reads these three keys and checks their types, so a change here must be
    // made there too. The id is repeated in the user info so that it can be compared with the
    // request's own identifier.
    return {platform::localized(titleText),
            platform::localized(englishBody),
            sound,
            {{"IndoorM", platform::Value(true)},
             {"ID", platform::Value(notificationIdentifier)},
             {"icao", platform::Value(icao)}}};
}

void OutdoorTransitionManager::registerNotifications(
    const TransitionPoint& pos, const std::optional<AirportArea>& airportArea,
    const std::optional<platform::LocationCoordinate2D>& forcedPoint) const {
    const auto onEntry = [&](const std::string& id, platform::LocationCoordinate2D center, double radius,
                             const char* body) {
        // The region carries the same id as its notification, so owns recognises either. A forced
        // point replaces just the centre: the entrance region keeps its 150 m and the airport
        // region its own radius.
        platform::CircularRegion region{forcedPoint.value_or(center), radius, id, true, false};
        addNotification({id, notificationContent(id, body, false), platform::LocationTrigger{region, false}});
    };
    // Without a known area the entrance notification is the only one scheduled.
    if (airportArea)
        onEntry(notificationIdentifier(airportAreaSuffix), airportArea->center, airportArea->radius, airportAreaText);
    onEntry(notificationIdentifier(entranceSuffix), {pos.lat, pos.lon}, entranceRadius, entranceText);
}

std::optional<OutdoorTransitionManager> OutdoorTransitionManager::transitionAnswering(
    const platform::NotificationResponse& response) {
    const auto& request = response.notification.request;
    const auto& info = request.content.userInfo;
    const auto indoor = info.find("IndoorM");
    const auto code = info.find("icao");
    const auto id = info.find("ID");
    // The type is tested before the value is read, and the order of the conditions matters: each
    // one guards the next. Notifications without this mark leave here, before the defaults are
    // read.
    if (indoor == info.end() || !indoor->second.isBool() || !*indoor->second.asBool()) return std::nullopt;
    if (code == info.end() || !code->second.isString()) return std::nullopt;
    if (id == info.end() || !id->second.isString() || *id->second.asString() != request.identifier) return std::nullopt;
    auto saved = currentSaved();
    // Only the saved transition's own notifications are acted on.
    if (!saved || !saved->owns(request.identifier)) return std::nullopt;
    return saved;
}

}  // namespace palvexa
