/*
 * Maps flight status codes to enum values, display texts and ticket colours. A code read from raw
 * data becomes a FlightStatus by its position in one table, and the same position leads back to
 * the code and the text key. Table and enumeration must therefore change together: a row inserted
 * in one alone shifts the meaning of those after it.
 */
#include "Module/FlightStatus.h"

#include <array>

#include "Common/Constants.h"
#include "platform/foundation/Localization.h"

namespace palvexa {
namespace {

struct StatusEntry {
    const char* code;
    const char* english;
};

// In the order of the enumeration.
constexpr std::array<StatusEntry, 22> kStatuses{{
    {"RET", platform::textKey("Delayed")},        {"HOR", platform::textKey("On time")},
    {"SCO", platform::textKey("Unconfirmed")},    {"CON", platform::textKey("Confirmed")},
    {"NPT", platform::textKey("New gate")},       {"NPR", platform::textKey("New Gate/Dlyd")},
    {"NSH", platform::textKey("New Room")},       {"NSR", platform::textKey("New Room/Dlyd")},
    {"DES", platform::textKey("Diverted")},       {"CAN", platform::textKey("Canceled")},
    {"INF", platform::textKey("New info.")},      {"OPE", platform::textKey("Baggage deliv.")},
    {"OPF", platform::textKey("Baggage deliv.")}, {"EMB", platform::textKey("Boarding")},
    {"ULL", platform::textKey("Last Call")},      {"CER", platform::textKey("Closed")},
    {"FLY", platform::textKey("Flying")},         {"FNL", platform::textKey("Approaching")},
    {"LND", platform::textKey("Landed")},         {"IBK", platform::textKey("Baggage deliv.")},
    {"BTR", platform::textKey("Delayed")},        {"BOR", platform::textKey("Done")},
}};

// The cast value is the row index; at() throws std::out_of_range for a value cast from outside the
// enumeration.
const StatusEntry& entryOf(FlightStatus status) { return kStatuses.at(static_cast<std::size_t>(status)); }

}  // namespace

std::optional<FlightStatus> flightStatusFromRaw(std::string_view code) {
    for (std::size_t i = 0; i < kStatuses.size(); ++i) {
        // The row number is the enum value: "EMB" matches at index 13, which is FlightStatus::EMB.
        // Empty or unknown text matches no row.
        if (code == kStatuses[i].code) return static_cast<FlightStatus>(i);
    }
    return std::nullopt;
}

std::string rawValue(FlightStatus status) { return entryOf(status).code; }

std::string text(FlightStatus status) { return platform::localized(entryOf(status).english); }

platform::ui::Color ticketColour(FlightStatus status, bool embedded) {
    switch (status) {
        case FlightStatus::RET:
        case FlightStatus::DES:
        case FlightStatus::CAN:
        case FlightStatus::ULL:
            return Constants::Color::redTextSecurity;
        case FlightStatus::EMB:
            return Constants::Color::greenText;
        // BTR lands here although its text is also "Delayed", so it isn't red as RET is.
        default:
            return embedded ? Constants::Color::lightGrayLine : Constants::Color::blackCoorBlue;
    }
}

}  // namespace palvexa
