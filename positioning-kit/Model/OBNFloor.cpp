/*
 * Builds a floor's log text, starting with the base resource's own; the floor's name is not part
 * of it.
 */
#include "Model/OBNFloor.h"

#include "Model/Text.h"

std::string OBNFloor::description() const {
    return formatText("super: %s, floor: %ld, scale: %.3f, altitude: %.3f, mapURL: %s",
                      OBNBuildingResource::description().c_str(), static_cast<long>(floor), scale, altitude,
                      mapURL ? mapURL->description().c_str() : "(null)");
}
