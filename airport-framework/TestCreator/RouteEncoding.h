#pragma once
// Routes written for test fixtures, one way: each value as a JSON object whose keys keep the order
// in which they are written. Step texts are computed when writing, in the current language.
#include <nlohmann/json.hpp>

#include "Model/Route/Route.h"
#include "platform/map/NTMapBounds.h"
#include "platform/map/NTMapPos.h"

namespace palvexa {

nlohmann::ordered_json encodeRoute(const Route& route);
nlohmann::ordered_json encodeStretch(const Stretch& stretch);
nlohmann::ordered_json encodeStep(const Step& step);
nlohmann::ordered_json encodeStepGeometry(const Step::Geometry& geometry);
nlohmann::ordered_json encodeMapPos(const platform::NTMapPos& pos);
nlohmann::ordered_json encodeMapBounds(const platform::NTMapBounds& bounds);

}  // namespace palvexa
