/*
 * Collects a run's sensor switches through chained setters and keeps them apart from the base
 * envelope until buildConfigMessage merges the two. A setter that is not called leaves its switch
 * off, or the floor id at 0, and that default is still written into the message.
 */
#pragma once
// Builds the configuration envelope sent to the engine at the start of a run.
#include <cstdint>

#include "protobuf/Positioning/OBNPositioningMessages.h"

class OBNSimMessageBuilder {
public:
    explicit OBNSimMessageBuilder(OBNMOrbenaMessage message) : message_(std::move(message)) {}

    OBNSimMessageBuilder& useGps(bool value) {
        useGps_ = value;
        return *this;
    }
    OBNSimMessageBuilder& gpsDefaultFloorId(std::int64_t value) {
        gpsDefaultFloorId_ = value;
        return *this;
    }
    OBNSimMessageBuilder& useBleFloorClassifier(bool value) {
        useBleFloorClassifier_ = value;
        return *this;
    }
    OBNSimMessageBuilder& useBarometer(bool value) {
        useBarometer_ = value;
        return *this;
    }
    OBNSimMessageBuilder& useWifi(bool value) {
        useWifi_ = value;
        return *this;
    }
    OBNSimMessageBuilder& useBLE(bool value) {
        useBLE_ = value;
        return *this;
    }

    // Can be called again after further setters: each call starts from the untouched base
    // envelope.
    OBNMOrbenaMessage buildConfigMessage() const;

private:
    OBNMOrbenaMessage message_;
    bool useGps_ = false;
    std::int64_t gpsDefaultFloorId_ = 0;
    bool useBleFloorClassifier_ = false;
    bool useBarometer_ = false;
    bool useWifi_ = false;
    bool useBLE_ = false;
};
