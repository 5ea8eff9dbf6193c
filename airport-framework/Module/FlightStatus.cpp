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
    {"RET", "Delayed"},        {"HOR", "On time"},       {"SCO", "Unconfirmed"}, {"CON", "Confirmed"},
    {"NPT", "New gate"},       {"NPR", "New Gate/Dlyd"}, {"NSH", "New Room"},    {"NSR", "New Room/Dlyd"},
    {"DES", "Diverted"},       {"CAN", "Canceled"},      {"INF", "New info."},   {"OPE", "Baggage deliv."},
    {"OPF", "Baggage deliv."}, {"EMB", "Boarding"},      {"ULL", "Last Call"},   {"CER", "Closed"},
    {"FLY", "Flying"},         {"FNL", "Approaching"},   {"LND", "Landed"},      {"IBK", "Baggage deliv."},
    {"BTR", "Delayed"},        {"BOR", "Done"},
}};

const StatusEntry& entryOf(FlightStatus status) { return kStatuses.at(static_cast<std::size_t>(status)); }

}  // namespace

std::optional<FlightStatus> flightStatusFromRaw(std::string_view code) {
    for (std::size_t i = 0; i < kStatuses.size(); ++i) {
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
        default:
            return embedded ? Constants::Color::lightGrayLine : Constants::Color::blackCoorBlue;
    }
}

}  // namespace palvexa
