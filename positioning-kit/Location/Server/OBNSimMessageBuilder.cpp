/*
 * Writes the collected switches into the config part of a copy of the stored envelope, leaving the
 * builder itself unchanged.
 */
#include "Location/Server/OBNSimMessageBuilder.h"

OBNMOrbenaMessage OBNSimMessageBuilder::buildConfigMessage() const {
    OBNMOrbenaMessage message = message_;
    // mutable_config creates the part if the envelope lacks one; fields not set below keep the
    // values it brought.
    OBNMConfig* config = message.mutable_config();
    config->set_motionmode(OBNMConfig::WALK);
    config->set_haswifiscanlimitations(false);
    config->set_usegps(useGps_);
    config->set_gpsdefaultfloorid(static_cast<std::uint32_t>(gpsDefaultFloorId_));
    config->set_useblefloorclassifier(useBleFloorClassifier_);
    config->set_usewifi(useWifi_);
    config->set_useble(useBLE_);
    config->set_usebarometer(useBarometer_);
    return message;
}
