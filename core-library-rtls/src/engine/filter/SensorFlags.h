#pragma once

// The particle filter's two sets of sensor flags: the persistent switches that
// configuration and commands change, and the flags recomputed for every set.

// Which sensors may be used at all; persistent.
struct SensorSwitches {
    bool compass = true;      // compass scoring allowed now
    bool walkCompass = true;  // compass scoring wanted in walk mode
    bool mapCheck = true;
    bool wifi = true;
    bool wifiFloorClassifier = true;
    bool bleFloorClassifier = true;
    bool ble = true;
    bool gps = true;
    bool gnssOutdoor = false;  // GNSS fences switch the radios off
    bool pedometer = true;
    bool visualOdometry = false;
    bool barometer = true;
    bool pathPositions = true;
    bool wifiScanLimitations = false;
};

// Which sensors bring new evidence in the current set.
struct ActiveSensors {
    bool gnss = false;
    bool compass = false;
    bool wifi = false;
    bool wifiForest = false;
    bool bleForest = false;
    bool ble = false;
    bool visualOdometry = false;
    bool pedometer = false;
    bool altimeter = false;
    bool pathLikelihood = false;
    bool pathRebuild = false;
};
