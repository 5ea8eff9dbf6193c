#include "Model/OutdoorRoute/OutdoorRoute.h"

#include <cmath>
#include <cstdint>

#include "platform/foundation/Localization.h"
#include "platform/foundation/MeasurementFormatter.h"
#include "platform/map/NTEPSG3857.h"

namespace palvexa {

namespace {

// The platform's rounding of a duration: halves away from zero.
std::int64_t roundedHalfAway(double value) { return static_cast<std::int64_t>(std::round(value)); }

}  // namespace

std::string OutdoorRoute::distanteText() const {
    const std::int64_t metres = roundedHalfAway(distance());
    if (metres > 9999) return std::to_string(metres / 1000) + " km " + std::to_string(metres % 1000) + " m";
    return std::to_string(metres) + " m";
}

std::string OutdoorRoute::timeText() const {
    const std::string prefix = platform::Localization::shared().localized("timePreText", "in");
    platform::MeasurementFormatter formatter;
    formatter.unitStyle = platform::MeasurementFormatter::UnitStyle::medium;
    formatter.maximumFractionDigits = 0;
    using Unit = platform::MeasureUnit;
    if (time() < 3630) {
        formatter.naturalScale = true;
        return prefix + " " + formatter.string(time(), Unit::seconds);
    }
    const std::int64_t minutes = roundedHalfAway(time() / 60);
    return prefix + " " + formatter.string(static_cast<double>(minutes / 60), Unit::hours) + " " +
           formatter.string(static_cast<double>(minutes % 60), Unit::minutes);
}

std::shared_ptr<platform::NTLine> DirectionsOutdoorRoute::lineToDraw(
    std::shared_ptr<platform::NTLineStyle> style) const {
    const platform::NTEPSG3857 projection;
    platform::NTMapPosVector poses;
    for (const auto& point : route_.polyline)
        poses.add(projection.fromWgs84(platform::NTMapPos(point.longitude, point.latitude)));
    return std::make_shared<platform::NTLine>(std::move(poses), std::move(style));
}

}  // namespace palvexa
