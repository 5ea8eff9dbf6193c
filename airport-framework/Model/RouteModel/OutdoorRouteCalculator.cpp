/*
 * Asks the platform's services for outdoor routes and for the places at given positions, and hands
 * the answers to completions. A route request passes through a chain: the user's position, a
 * reverse lookup of the destination, a stored transition point if there is one, then the
 * directions. Each stage starts from the previous one's callback, and a missing position, place or
 * route ends the chain with an unsuccessful result. The callbacks hold copies of what they need
 * and not the calculator, so it may be destroyed while a request is running.
 */
#include "Model/RouteModel/OutdoorRouteCalculator.h"

#include "Model/_Poi.h"
#include "platform/network/URLComponents.h"
#include "platform/sensors/Geocoder.h"

namespace palvexa {

namespace {

// Takes longitude first, while the coordinate is filled latitude first; keep the swap when
// changing either side.
platform::Location locationAt(double lon, double lat) {
    platform::Location location;
    location.coordinate = {lat, lon};
    return location;
}

// The characters a URL host may hold besides the unreserved ones, less "&" and "=", so a place's
// name cannot add parameters to the maps link it goes into.
constexpr std::string_view kHostCharactersKept = "!$'()*+,;:[]";

}  // namespace

OutdoorRouteCalculator::OutdoorRouteCalculator(Sources sources) : sources_(std::move(sources)) {}

// The destination must not be null. Without a user position the completion runs before this method
// returns; otherwise it runs later, from a service callback.
void OutdoorRouteCalculator::routeToPoi(std::shared_ptr<const PointToVisit> destination,
                                        RouteCompletion completion) const {
    const auto user = sources_.userPosition ? sources_.userPosition() : std::nullopt;
    if (!user) return completion(false, std::nullopt, std::nullopt, std::nullopt);
    // The position looked up is the destination's. A failed lookup ends the request even where a
    // stored transition point would have replaced the place found.
    addressForUserPos(
        destination->lon(), destination->lat(),
        [user = *user, destination, transitionPointFor = sources_.transitionPointFor,
         completion](std::optional<platform::Placemark> place) {
            if (!place) return completion(false, std::nullopt, std::nullopt, std::nullopt);
            const auto transition = transitionPointFor ? transitionPointFor(*destination) : std::nullopt;
            platform::DirectionsRequest request;
            request.source.coordinate = user;
            request.source.placemark.emplace().coordinate = user;
            if (transition) {
                request.destination.coordinate = {transition->lat, transition->lon};
            } else {
                request.destination.coordinate = place->coordinate;
                request.destination.placemark = place;
            }
            request.requestsAlternateRoutes = true;
            platform::Directions(request).calculate(
                [transition, completion](std::optional<platform::DirectionsResponse> response,
                                         std::optional<platform::Error>) {
                    if (!response || response->routes.empty())
                        return completion(false, std::nullopt, std::nullopt, std::nullopt);
                    auto point = transition;
                    const auto& line = response->routes.front().polyline;
                    // Without a stored point, the indoor leg starts where the first route's line
                    // ends, at kRouteEndLevel. If that line is empty, the result is still a
                    // success but has no transition point.
                    if (!point && !line.empty())
                        point = TransitionPoint{line.back().longitude, line.back().latitude, kRouteEndLevel};
                    completion(true, response->routes, point, std::nullopt);
                });
        });
}

void OutdoorRouteCalculator::addressForUserPos(
    double lon, double lat, std::function<void(std::optional<platform::Placemark>)> completion) const {
    platform::Geocoder().reverseGeocodeLocation(
        locationAt(lon, lat), [completion](std::vector<platform::Placemark> places, std::optional<platform::Error>) {
            completion(places.empty() ? std::nullopt : std::optional(places.front()));
        });
}

void OutdoorRouteCalculator::addressForPoi(const _Poi& poi, AddressCompletion completion) const {
    platform::Geocoder().reverseGeocodeLocation(
        locationAt(poi.lon(), poi.lat()),
        [completion](std::vector<platform::Placemark> places, std::optional<platform::Error> error) {
            if (places.empty()) return completion(false, std::nullopt, error);
            const auto& place = places.front();
            // Missing parts stay empty but keep their separators: a name "A" and locality "B"
            // without postal code give "A++B". The plus sign is among the kept characters, so
            // encoding leaves the separators intact.
            const std::string text =
                place.name.value_or("") + "+" + place.postalCode.value_or("") + "+" + place.locality.value_or("");
            completion(true, platform::percentEncode(text, kHostCharactersKept), std::nullopt);
        });
}

}  // namespace palvexa
