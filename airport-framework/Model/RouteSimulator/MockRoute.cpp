/*
 * Builds a new kit location and point on each call, narrowing bearing and accuracy to float and
 * passing the recorded bearing for both bearing arguments.
 */
#include "Model/RouteSimulator/MockRoute.h"

namespace palvexa {

OBNLocation MockRoute::orbenaLocation() const {
    auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{latitude, longitude}, buildingId, floorId,
                                            std::make_shared<OBNCartesianCoordinate>());
    const auto recordedBearing = static_cast<float>(bearing);
    return OBNLocation(0, std::move(point), recordedBearing, recordedBearing, 1, static_cast<float>(accuracy),
                       "Simulator");
}

}  // namespace palvexa
