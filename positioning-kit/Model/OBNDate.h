#pragma once
// A point in time as the kit's records hold it.
#include <chrono>
#include <string>

using OBNDate = std::chrono::system_clock::time_point;

// The date's text as the kit logs and stores it: "yyyy-MM-dd HH:mm:ss +0000", in UTC.
std::string OBNDateDescription(OBNDate date);
