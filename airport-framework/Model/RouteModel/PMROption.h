#pragma once
// The user's reduced-mobility route options: one integer under "usePMR" in the user defaults, whose
// bits allow floor connectors besides the stairs-free basic choice. 0 means no reduced-mobility routing.
#include <cstdint>

#include <nlohmann/json.hpp>

namespace palvexa {

struct PMROption {
    static constexpr const char* kDefaultsKey = "usePMR";
    static constexpr const char* kVoiceDefaultsKey = "voiceToPMR";
    // Posted with the user info "newValue": the saved raw value.
    static constexpr const char* optionChangeNotification = "pmrOptionChanged";

    static const PMROption allowElevators;
    static const PMROption allowEscalators;
    static const PMROption allowMechanicalRamps;

    std::int64_t rawValue = 0;  // any integer; bits above the three members have no meaning

    // The stored option (0 when absent), read at each call.
    static PMROption current();
    // Stores the value, writes the defaults to disk and posts the change, also when it is unchanged.
    // Answers the option stored: the earlier one, unannounced, when the defaults refused the change.
    static PMROption saveValue(PMROption option);

    bool isEmpty() const { return rawValue == 0; }
    bool contains(PMROption member) const { return (rawValue & member.rawValue) == member.rawValue; }
    PMROption operator|(PMROption other) const { return {rawValue | other.rawValue}; }
    PMROption operator&(PMROption other) const { return {rawValue & other.rawValue}; }
    PMROption operator^(PMROption other) const { return {rawValue ^ other.rawValue}; }
    PMROption subtracting(PMROption other) const { return {rawValue & ~other.rawValue}; }
    bool operator==(const PMROption&) const = default;

    // Coded form: "pmrEnabled" always, the three allow flags only when enabled.
    nlohmann::json encode() const;
    // Throws nlohmann::json::exception when a required key is missing or not a boolean.
    static PMROption decode(const nlohmann::json& coded);
};

inline constexpr PMROption PMROption::allowElevators{1};
inline constexpr PMROption PMROption::allowEscalators{2};
inline constexpr PMROption PMROption::allowMechanicalRamps{4};

}  // namespace palvexa
