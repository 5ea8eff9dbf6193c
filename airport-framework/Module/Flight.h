#pragma once
// The traveller's flight as the module keeps it, read from the host's flight dictionary (Spanish
// keys, text values). Dates are seconds since 1970 in UTC.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "Common/ModuleErrors.h"
#include "platform/foundation/Value.h"

namespace palvexa {

struct Flight {
    std::string number;       // "numVuelo", without the airline code
    std::string companyCode;  // "codCia"
    std::string state;        // "estado", status code of the whole flight
    std::string icaoOrigin;   // "aeropuertoOrigenOACI"
    std::string iataOrigin;   // "aeropuertoOrigen"
    std::string airportNameOrigin;
    std::string icaoDestination;  // "aeropuertoDestinoOACI"
    std::string iataDestination;  // "aeropuertoDestino"
    std::string airportNameDestination;
    std::optional<std::string> company;         // "desCiaSalidaSipad", the airline's name
    std::optional<std::string> departureState;  // "estadoSalida"
    std::optional<double> exitProgamDate;       // scheduled departure
    std::optional<double> arrivalProgramDate;   // scheduled arrival
    std::optional<std::string> arrivalState;    // "estadoLlegada"
    std::optional<std::string> terminalOrigin;  // short name of the departure terminal
    std::optional<std::string> terminalDestination;
    std::optional<std::string> checkingStartName;  // first check-in desk
    std::optional<std::string> checkingEndName;    // last check-in desk
    std::optional<std::string> gateName;
    std::optional<std::string> hallDestinationName;  // arrival hall
    std::optional<std::string> carrouselsName;       // baggage carousel
    std::optional<std::int64_t> gatePoi;             // POI ids of the airport's stored POIs
    std::optional<std::int64_t> checkPoi;
    std::optional<std::int64_t> baggagePoi;
    std::optional<double> boardingProgramDate;  // scheduled gate opening
    std::optional<double> exitEstimateDate;
    std::optional<double> arrivalEstimateDate;
    // Display names of the two terminal buildings, filled from the store by CheckFlight.
    std::optional<std::string> origenTermName;
    std::optional<std::string> destinationTermName;

    // The flight, or the error of the first mandatory key (in raw-value order) that is missing
    // or not a text. Optional values that are missing, not texts or unreadable are left absent.
    static std::variant<Flight, CreateFlightError> fromDict(const platform::Value::Dictionary& dictionary);

    // Height in points of the ticket's table for this flight, before its cells exist: the fixed
    // rows, 60 per information row and 105 per row with a walking-time button. The open
    // airport's code tells departure from arrival; none or empty stands as "A".
    double ticketHeight(const std::optional<std::string>& openAirportIcao) const;
    // The check-in desks as one text: "12", "12-20", "12-", "-20" or empty.
    std::string checkingString() const;

    bool operator==(const Flight&) const = default;
};

}  // namespace palvexa
