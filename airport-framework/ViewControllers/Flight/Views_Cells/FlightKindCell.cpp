/*
 * Turns a kind of place into the localized caption and place name used by both the button rows and
 * the plain rows, so the two read alike.
 */
#include "ViewControllers/Flight/Views_Cells/FlightKindCell.h"

#include "ViewControllers/Shared/FlightTimeTexts.h"
#include "platform/foundation/UnicodeForms.h"

namespace palvexa {

std::string flightKindCaption(FlightKindCell kind) {
    switch (kind) {
        case FlightKindCell::cheking:
            // Capitals are applied after the lookup, so the key stays in mixed case and the
            // translation is what gets raised.
            return platform::uppercased(flightText("Check-in:"));
        case FlightKindCell::boarding:
            return platform::uppercased(flightText("Boarding:"));
        case FlightKindCell::baggage:
            return platform::uppercased(flightText("Baggage Reclaim:"));
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::string flightKindPlace(FlightKindCell kind, const std::string& titleSufix,
                            const std::optional<std::string>& titleHall) {
    switch (kind) {
        case FlightKindCell::cheking:
            return flightText("Desk") + " " + titleSufix;
        case FlightKindCell::boarding:
            return flightText("Gate") + " " + titleSufix;
        case FlightKindCell::baggage:
            // Without a hall its word and the spaces remain: "Hall   Carousel 7".
            return flightText("Hall") + " " + titleHall.value_or("") + "  " + flightText("Carousel") + " " + titleSufix;
    }
    return {};
}

}  // namespace palvexa
