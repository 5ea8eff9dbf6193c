#include "ModuleNeighboursFakes.h"

namespace palvexa::testing {

ModuleFlightTickets::FlightOrError FakeFlightTickets::flightFromDict(const platform::Value::Dictionary& dictionary) {
    const auto number = dictionary.find("numVuelo");
    if (number == dictionary.end() || !number->second.isString()) return CreateFlightError::missingNumVuelo;
    if (*number->second.asString() == "-") return std::shared_ptr<Flight>();
    auto flight = std::make_shared<Flight>();
    flight->number = *number->second.asString();
    return flight;
}

void FakeFlightTickets::completeFlight(std::shared_ptr<Flight> flight,
                                       std::function<void(std::shared_ptr<Flight>)> completedFlight) {
    completedOnImportQueue = importContext && importContext->queue().isCurrent();
    flight->origenTermName = "completed";
    completedFlight(std::move(flight));
}

std::shared_ptr<ModuleMapScreen> FakeScreens::makeIndoorMapViewController() {
    auto map = std::make_shared<FakeMapScreen>();
    map->self = map;
    maps.push_back(map);
    return map;
}

std::shared_ptr<ModuleSearchScreen> FakeScreens::makeMainSearchViewController() {
    auto search = std::make_shared<FakeSearchScreen>();
    search->self = search;
    searches.push_back(search);
    return search;
}

std::shared_ptr<CustomLocation> FakeScreens::customLocationWithParams(
    const std::vector<platform::URLQueryItem>& items) {
    const auto location = CustomLocation::withParams(items);
    return location ? std::make_shared<CustomLocation>(*location) : nullptr;
}

}  // namespace palvexa::testing
