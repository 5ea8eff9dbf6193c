#pragma once
// The outdoor leg before an indoor route, as the route model reads it: length, time, their texts
// and its line on the map.
#include <memory>
#include <string>

#include "platform/map/NTStyles.h"
#include "platform/map/NTVectorElements.h"
#include "platform/sensors/OutdoorDirections.h"

namespace palvexa {

class OutdoorRoute {
public:
    virtual ~OutdoorRoute() = default;
    virtual double distance() const = 0;  // metres
    virtual double time() const = 0;      // seconds
    virtual std::shared_ptr<platform::NTLine> lineToDraw(std::shared_ptr<platform::NTLineStyle> style) const = 0;

    // "12 km 345 m" above 9999 m, else "9999 m"; the same in every language.
    std::string distanteText() const;
    // The localized "in", then the time: natural scale under 3630 s, else hours and minutes.
    std::string timeText() const;
};

// A leg of the platform's directions service.
class DirectionsOutdoorRoute final : public OutdoorRoute {
public:
    explicit DirectionsOutdoorRoute(platform::OutdoorRoute route) : route_(std::move(route)) {}
    double distance() const override { return route_.distance; }
    double time() const override { return route_.expectedTravelTime; }
    // The polyline's WGS84 points in the map's Web Mercator projection, without height.
    std::shared_ptr<platform::NTLine> lineToDraw(std::shared_ptr<platform::NTLineStyle> style) const override;

private:
    platform::OutdoorRoute route_;
};

}  // namespace palvexa
