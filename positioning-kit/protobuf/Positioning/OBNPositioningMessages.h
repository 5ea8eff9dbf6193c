#pragma once
// The kit's names for the positioning messages. One generation of the schema serves the engine
// and the kit; these aliases give the kit its OBNM/OBNR class names over the generated classes.

#include "Analytics.pb.h"
#include "Calibrations.pb.h"
#include "Common.pb.h"
#include "DelimitedRecords.h"
#include "Messages.pb.h"
#include "Responses.pb.h"

// rtls.common
using OBNMProvider = rtls::common::Provider;
using OBNMEnvironment = rtls::common::Environment;
using OBNMMotionMode = rtls::common::MotionMode;
using OBNMDeviceConsumer = rtls::common::DeviceConsumer;
using OBNMCartesianCoordinate = rtls::common::CartesianCoordinate;
using OBNMCoordinate = rtls::common::Coordinate;
using OBNMPoint = rtls::common::Point;
using OBNMBeaconFilter = rtls::common::BeaconFilter;
using OBNMPose = rtls::common::Pose;
using OBNMEarthLocation = rtls::common::EarthLocation;
using OBNMLocation = rtls::common::Location;
using OBNMGnssSatellitesReading = rtls::common::GnssSatellitesReading;
using OBNMSatellite = rtls::common::Satellite;
using OBNMIndoorOutdoorClassification = rtls::common::IndoorOutdoorClassification;

// rtls.inputMessages
using OBNMRadioReading = rtls::inputMessages::RadioReading;
using OBNMRadioReadingSet = rtls::inputMessages::RadioReadingSet;
using OBNMMagnetometerReading = rtls::inputMessages::MagnetometerReading;
using OBNMCompassReading = rtls::inputMessages::CompassReading;
using OBNMPedometerReading = rtls::inputMessages::PedometerReading;
using OBNMAltimeterReading = rtls::inputMessages::AltimeterReading;
using OBNMAltimeterReading_Direction = rtls::inputMessages::AltimeterReading_Direction;
using OBNMVisualOdometryReading = rtls::inputMessages::VisualOdometryReading;
using OBNMBarometerReading = rtls::inputMessages::BarometerReading;
using OBNMPathPositions = rtls::inputMessages::PathPositions;
using OBNMSet = rtls::inputMessages::Set;
using OBNMReset = rtls::inputMessages::Reset;
using OBNMStop = rtls::inputMessages::Stop;
using OBNMDebugInfo = rtls::inputMessages::DebugInfo;
using OBNMDebugInfo_DebugOptions = rtls::inputMessages::DebugInfo_DebugOptions;
using OBNMInitPositioned = rtls::inputMessages::InitPositioned;
using OBNMConfig = rtls::inputMessages::Config;
using OBNMConfig_MotionMode = rtls::inputMessages::Config_MotionMode;
using OBNMPing = rtls::inputMessages::Ping;
using OBNMConnect = rtls::inputMessages::Connect;
using OBNMFeature = rtls::inputMessages::Feature;
using OBNMFeature_Features = rtls::inputMessages::Feature_Features;
using OBNMInterval = rtls::inputMessages::Interval;
using OBNMInterval_IntervalType = rtls::inputMessages::Interval_IntervalType;
using OBNMAccuracy = rtls::inputMessages::Accuracy;
using OBNMAccuracy_AccuracyType = rtls::inputMessages::Accuracy_AccuracyType;
using OBNMOutdoorParams = rtls::inputMessages::OutdoorParams;
using OBNMOutdoorParams_BuildingSelector = rtls::inputMessages::OutdoorParams_BuildingSelector;
using OBNMLocationRequest = rtls::inputMessages::LocationRequest;
using OBNMBatteryLevel = rtls::inputMessages::BatteryLevel;
using OBNMStatus = rtls::inputMessages::Status;
using OBNMDisconnect = rtls::inputMessages::Disconnect;
using OBNMBatterySaver = rtls::inputMessages::BatterySaver;
using OBNMGroundTruth = rtls::inputMessages::GroundTruth;
using OBNMOrbenaMessage = rtls::inputMessages::OrbenaMessage;

// rtls.analytics
using OBNMnParticlesByFloor = rtls::analytics::nParticlesByFloor;
using OBNMprobabilityByFloor = rtls::analytics::probabilityByFloor;
using OBNMSensorState = rtls::analytics::SensorState;
using OBNMOrbenaAnalyticsMessage = rtls::analytics::OrbenaAnalyticsMessage;

// rtls.responseMessages
using OBNROutOfBuilding = rtls::responseMessages::OutOfBuilding;
using OBNRUnknown = rtls::responseMessages::Unknown;
using OBNRPositioning = rtls::responseMessages::Positioning;
using OBNRDebugPositioning = rtls::responseMessages::DebugPositioning;
using OBNRLoadedModel = rtls::responseMessages::LoadedModel;
using OBNRPair = rtls::responseMessages::Pair;
using OBNRUser = rtls::responseMessages::User;
using OBNRDebugInfo = rtls::responseMessages::DebugInfo;
using OBNRInvalidPoseComputed = rtls::responseMessages::InvalidPoseComputed;
using OBNRError = rtls::responseMessages::Error;
using OBNRReconnect = rtls::responseMessages::Reconnect;
using OBNRPingOK = rtls::responseMessages::PingOK;
using OBNROutdoorLocation = rtls::responseMessages::OutdoorLocation;
using OBNRResponse = rtls::responseMessages::Response;

// rtls.calibration
using OBNMCalibrationRadioReading = rtls::calibration::CalibrationRadioReading;
using OBNMGtEvent = rtls::calibration::GtEvent;
using OBNMBleEvent = rtls::calibration::BleEvent;
using OBNMWifiEvent = rtls::calibration::WifiEvent;
using OBNMMagEvent = rtls::calibration::MagEvent;
using OBNMAccEvent = rtls::calibration::AccEvent;
using OBNMInertialEvent = rtls::calibration::InertialEvent;
using OBNMGyroEvent = rtls::calibration::GyroEvent;
using OBNMLocationEvent = rtls::calibration::LocationEvent;
using OBNMCompassEvent = rtls::calibration::CompassEvent;
using OBNMBarometerEvent = rtls::calibration::BarometerEvent;
using OBNMCalibrationMetadata = rtls::calibration::CalibrationMetadata;
using OBNMEvent = rtls::calibration::Event;
using OBNMCalibration = rtls::calibration::Calibration;
using OBNMBleLayout = rtls::calibration::BleLayout;
using OBNMWifiSsid = rtls::calibration::WifiSsid;

// The message in delimited form, as session recordings hold it, and its reader.
using rtls::delimitedData;
using rtls::readDelimited;
