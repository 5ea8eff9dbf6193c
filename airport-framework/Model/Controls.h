#pragma once
// Waiting times at an airport's access controls, as the read API's access-controls answer gives them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Value.h"

namespace palvexa {

struct Control {
    std::optional<std::string> expires{};  // ISO 8601 end of `last_wait_s`
    double default_wait_s = 0;
    std::optional<double> last_wait_s{};
    std::string id;                      // the control route steps name
    std::optional<std::string> idpoi{};  // the POI standing for it, as decimal text
    double dateExpire = 0;               // seconds since 1970: `expires`, else the time of decoding

    // `last_wait_s` while it has not expired, else `default_wait_s`.
    double currentWait(double nowSince1970) const;
    // Written back with the wire keys; `dateExpire` stays out.
    nlohmann::json toJson() const;
    bool operator==(const Control&) const = default;
};

struct AirportControls {
    std::vector<Control> controls;

    // The answer's bytes: a JSON array of controls. Throws DecodingError when they do not read.
    static AirportControls decode(const platform::Value::Data& bytes);
    // The first control whose `idpoi` reads as the decimal integer `idPoi`.
    std::optional<Control> controlPoi(std::int64_t idPoi) const;
    bool operator==(const AirportControls&) const = default;
};

}  // namespace palvexa
