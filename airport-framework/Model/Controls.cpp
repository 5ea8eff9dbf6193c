/*
 * Decodes the access-controls answer strictly, so one unreadable element throws and no partial
 * list is returned. Each control keeps both waits and an expiry in seconds, and currentWait
 * chooses between them at the moment it is asked.
 */
#include "Model/Controls.h"

#include "Network/ServerObjects/StrictJson.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Numbers.h"

namespace palvexa {
namespace {

std::optional<double> optionalNumber(const strict::Json& object, const char* key) {
    const auto found = object.find(key);
    // An absent key and an explicit null both mean none; any other value must read as a number.
    if (found == object.end() || found->is_null()) return std::nullopt;
    return strict::asNumber(*found, key);
}

std::optional<std::string> optionalText(const strict::Json& object, const char* key) {
    if (!object.contains(key)) return std::nullopt;
    return strict::nullableString(object, key);
}

Control controlFrom(const strict::Json& value, double now) {
    const auto& object = strict::asObject(value, "control");
    Control control;
    control.expires = optionalText(object, "expires");
    control.default_wait_s = strict::asNumber(strict::member(object, "default_wait_s"), "default_wait_s");
    control.last_wait_s = optionalNumber(object, "last_wait_s");
    control.id = strict::string(object, "id");
    control.idpoi = optionalText(object, "idpoi");
    // A missing or unreadable expiry becomes the decoding time, so from then on currentWait gives
    // the default wait.
    control.dateExpire = platform::dates::parseIso8601(control.expires.value_or("")).value_or(now);
    return control;
}

}  // namespace

double Control::currentWait(double nowSince1970) const {
    // With an expiry of 1000, a last wait of 300 and a default of 600, time 999 gives 300 and time
    // 1000 already gives 600.
    return last_wait_s && nowSince1970 < dateExpire ? *last_wait_s : default_wait_s;
}

nlohmann::json Control::toJson() const {
    nlohmann::json json{{"default_wait_s", default_wait_s}, {"id", id}};
    // Unset values are left out instead of written as null.
    if (expires) json["expires"] = *expires;
    if (last_wait_s) json["last_wait_s"] = *last_wait_s;
    if (idpoi) json["idpoi"] = *idpoi;
    return json;
}

AirportControls AirportControls::decode(const platform::Value::Data& bytes) {
    const auto json = strict::parse(std::string(bytes.begin(), bytes.end()));
    // Read once before the loop, so all controls of one answer share the same fallback expiry.
    const double now = platform::clock().secondsSince1970();
    AirportControls result;
    for (const auto& element : strict::asArray(json, "controls")) result.controls.push_back(controlFrom(element, now));
    return result;
}

std::optional<Control> AirportControls::controlPoi(std::int64_t idPoi) const {
    for (const auto& control : controls) {
        // Compared as integers, not as texts; a control without a POI is skipped.
        if (control.idpoi && platform::numbers::parseInteger(*control.idpoi) == idPoi) return control;
    }
    return std::nullopt;
}

}  // namespace palvexa
