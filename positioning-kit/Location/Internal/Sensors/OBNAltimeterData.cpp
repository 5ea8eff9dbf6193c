/*
 * Holds one altimeter output unchanged after construction, and renders it as a protobuf reading or
 * as log text.
 */
#include "Location/Internal/Sensors/OBNAltimeterData.h"

#include "Model/Text.h"

OBNAltimeterData::OBNAltimeterData(std::int64_t timestamp, float elevation, float probability, float floorChange,
                                   float direction)
    : timestamp(timestamp),
      elevation(elevation),
      probability(probability),
      floorChange(floorChange != 0.0f),
      direction(direction) {}

void OBNAltimeterData::populateCoreMessage(OBNMAltimeterReading* message) const {
    message->set_elevation(elevation);
    message->set_probability(probability);
    message->set_statuschange(floorChange);
    // The cast through int drops the fraction, so 1.9 is sent as 1.
    message->set_direction(static_cast<OBNMAltimeterReading_Direction>(static_cast<int>(direction)));
}

std::string OBNAltimeterData::description() const {
    return formatText("AltimeterData{\ntimestamp=%ld, elevation=%f, probability=%f, floorChange=%s, direction=%.7g\n",
                      static_cast<long>(timestamp), elevation, probability, floorChange ? "YES" : "NO", direction);
}
