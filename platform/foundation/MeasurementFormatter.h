#pragma once
// Durations and lengths written out in the user's language with the locale's unit names (ICU's
// measure formatting). The unit styles follow the platform's: short "1h", medium "1 hr", long "1 hour".
#include <string>

namespace platform {

enum class MeasureUnit { seconds, minutes, hours, meters, kilometers };

class MeasurementFormatter {
public:
    enum class UnitStyle { shortStyle, medium, longStyle };

    UnitStyle unitStyle = UnitStyle::medium;
    // A duration's unit is chosen for the value (seconds under a minute, minutes under an hour, else
    // hours); otherwise, and for lengths, the given unit is kept.
    bool naturalScale = false;
    int maximumFractionDigits = 0;  // halves rounded away from zero
    std::string locale;             // e.g. "es"; empty: the first preferred language

    std::string string(double value, MeasureUnit unit) const;
};

}  // namespace platform
