#pragma once
// The inertial core's entry functions for the platform side: plain numbers in, float vectors
// and a dead-reckoned pose callback out. Calls must come from one thread.

#include <cstdint>
#include <vector>

using DeadReckoningCallback = void (*)(float x, float y, float yaw);

void ios_Pedometer(bool hasGyro);
void ios_Altimeter();
void ios_setMotionMode(bool inVehicle);  // always on foot on this platform
void ios_sendGyro(std::vector<float> rate, float dt);
void ios_sendMagneticField(std::vector<float> field, int accuracy, float dt);
void ios_sendAcc(std::vector<float> acc, float dt);
void ios_sendPressure(std::uint64_t timestamp, float pressure, float dt);
// x, y, yaw, motion probability, north, compass correct, four zeros, speed; zeros before ios_Pedometer.
std::vector<float> ios_getData();
// elevation, probability, floor change, direction; zeros before ios_Altimeter.
std::vector<float> ios_getDataAltimeter();
void ios_initDeadReckoning();
void ios_stopDeadReckoning();
void ios_setServerPose(float x, float y, float yaw);
void ios_setDeadReckoningCallback(DeadReckoningCallback callback);
bool ios_isPhoneInHand();
