#pragma once
// The cloud's date texts as the kit reads them; apart from the parser, so the model store can
// compare dates without taking the whole parser in.
#include <optional>
#include <string>

#include "Model/OBNDate.h"

// The cloud's pattern with its zone as "GMT+01:00"; also "Z", "+01:00" and "+0100".
std::optional<OBNDate> WKRDateFromCloudText(const std::string& text);
// A parsed time the kit's dates can hold (nanoseconds since 1970 in 64 bits: about the years 1678
// to 2262); a date beyond reads as absent, like an unreadable one, instead of overflowing.
std::optional<OBNDate> WKRDateFromSeconds(double seconds);
