#pragma once
// A traveller's walk along a computed route through the sample airport's first terminal: the
// route's step geometry brought back to the terminal's metres, with a lift or stairs ride where the
// level changes.
#include <cstdint>
#include <vector>

#include "Model/InLocation.h"
#include "Model/Route/Route.h"
#include "SampleAirport.h"
#include "WalkRoute.h"

// Where every walk starts, as the airport knows it: the terminal's entrance on its lowest floor.
palvexa::InLocation walkStartInAirport(const SampleAirport& airport);

// The legs from walkStart(): `waitSeconds` standing at the entrance, then the route's points in
// order, then standing at its end for good.
std::vector<Leg> legsAlong(const palvexa::Route& route, const SampleAirport& airport, std::uint32_t waitSeconds);
