#pragma once
// The analytics events of a followed route: its end, its recalculation and its cancellation.
#include <optional>
#include <string>

#include "Model/InLocation.h"
#include "Model/Route/Route.h"

namespace palvexa {

enum class RouteEvent { finished, recalculate, userCanceled };

// Sends the event for the route's last place; the user's position fields go with every event but the end.
void sendRouteEvent(RouteEvent event, const Route& route, const std::string& icao,
                    const std::optional<InLocation>& position = std::nullopt);

}  // namespace palvexa
