#pragma once
// A flight status code ("RET", "HOR", ...) with its display text and the ticket's colour for it.
// Codes that share a text stay distinct: the ticket colours RET and BTR differently.
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Color.h"

namespace palvexa {

enum class FlightStatus {
    RET,
    HOR,
    SCO,
    CON,
    NPT,
    NPR,
    NSH,
    NSR,
    DES,
    CAN,
    INF,
    OPE,
    OPF,
    EMB,
    ULL,
    CER,
    FLY,
    FNL,
    LND,
    IBK,
    BTR,
    BOR,
};

// The status whose code equals the text exactly (case matters), or none.
std::optional<FlightStatus> flightStatusFromRaw(std::string_view code);
std::string rawValue(FlightStatus status);
// The localized display text ("Delayed", "On time", ...).
std::string text(FlightStatus status);
// The status text's colour on a ticket: red for trouble, green while boarding, else the
// ticket's plain text colour, light inside the search screen.
platform::ui::Color ticketColour(FlightStatus status, bool embedded);

}  // namespace palvexa
