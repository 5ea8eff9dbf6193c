/*
 * Keeps the option as one integer in the user defaults and converts it to and from JSON. A save is
 * announced only after the defaults were synchronized, so observers never hear of a refused
 * change. The JSON names the three member bits as separate flags.
 */
#include "Model/RouteModel/PMROption.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace palvexa {

PMROption PMROption::current() { return {platform::UserDefaults::standard().integer(kDefaultsKey)}; }

PMROption PMROption::saveValue(PMROption option) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setInteger(kDefaultsKey, option.rawValue);
    if (!defaults.synchronize()) return current();  // not stored: nothing changed
    platform::Value::Dictionary userInfo{{"newValue", platform::Value(option.rawValue)}};
    platform::NotificationCenter::defaultCenter().post(optionChangeNotification, nullptr, std::move(userInfo));
    return option;
}

nlohmann::json PMROption::encode() const {
    nlohmann::json coded{{"pmrEnabled", rawValue != 0}};
    if (rawValue == 0) return coded;
    coded["allowElevators"] = contains(allowElevators);
    coded["allowEscalators"] = contains(allowEscalators);
    coded["allowMechanicalRamps"] = contains(allowMechanicalRamps);
    return coded;
}

PMROption PMROption::decode(const nlohmann::json& coded) {
    if (!coded.at("pmrEnabled").get<bool>()) return {};
    const bool elevators = coded.at("allowElevators").get<bool>();
    const bool escalators = coded.at("allowEscalators").get<bool>();
    const bool ramps = coded.at("allowMechanicalRamps").get<bool>();
    // The weights must stay equal to the member constants: elevators and ramps without escalators
    // give 1 + 0 + 4 = 5. Enabled with three false flags gives 0, the same as not enabled.
    return {(elevators ? 1 : 0) + (escalators ? 2 : 0) + (ramps ? 4 : 0)};
}

}  // namespace palvexa
