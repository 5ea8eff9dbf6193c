/*
 * Reads a flight from the host's dictionary and derives two things for the ticket: its height and
 * the text of the check-in desks. fromDict() takes the mandatory texts first and gives up at the
 * first one absent, then fills the optional fields, where a bad value just stays absent. Which
 * optionals are present later decides the rows that ticketHeight() counts.
 */
#include "Module/Flight.h"

#include <array>

#include "platform/foundation/Dates.h"
#include "platform/foundation/Numbers.h"

namespace palvexa {
namespace {

using Dictionary = platform::Value::Dictionary;

// Only text values are read: a number or anything else counts as absent.
const std::string* textOf(const Dictionary& dictionary, const char* key) {
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : found->second.asString();
}

std::optional<std::string> storedText(const Dictionary& dictionary, const char* key) {
    const auto* text = textOf(dictionary, key);
    return text ? std::optional(*text) : std::nullopt;
}

std::optional<std::string> nonEmptyText(const Dictionary& dictionary, const char* key) {
    const auto* text = textOf(dictionary, key);
    // An empty text counts as absent here, whereas storedText() keeps it as a present, empty
    // value.
    return text && !text->empty() ? std::optional(*text) : std::nullopt;
}

// The internet date-time form with a zone ("Z" or "+02:00") and no fractions of a second.
std::optional<double> dateOf(const Dictionary& dictionary, const char* key) {
    const auto* text = textOf(dictionary, key);
    return text ? platform::dates::parseIso8601(*text) : std::nullopt;
}

// A whole decimal number within 64 bits: an optional sign and digits, nothing else.
std::optional<std::int64_t> poiIdOf(const Dictionary& dictionary, const char* key) {
    const auto* text = textOf(dictionary, key);
    return text ? platform::numbers::parseInteger(*text) : std::nullopt;
}

}  // namespace

std::variant<Flight, CreateFlightError> Flight::fromDict(const Dictionary& dictionary) {
    Flight flight;
    // The order must match the raw values of CreateFlightError from 0 to 8: the index picks both
    // the field to fill and the key to read. Index 3 fills `icaoOrigin` and, if its key is absent,
    // returns the error with raw value 3.
    const std::array<std::string*, 9> mandatory{
        &flight.number,          &flight.companyCode,     &flight.state,
        &flight.icaoOrigin,      &flight.iataOrigin,      &flight.airportNameOrigin,
        &flight.icaoDestination, &flight.iataDestination, &flight.airportNameDestination,
    };
    for (std::size_t raw = 0; raw < mandatory.size(); ++raw) {
        const auto error = static_cast<CreateFlightError>(raw);
        const auto* text = textOf(dictionary, missingKey(error).c_str());
        // An empty text passes, since just a missing or non-text value is an error.
        if (!text) return error;
        *mandatory[raw] = *text;
    }
    flight.company = storedText(dictionary, "desCiaSalidaSipad");
    flight.departureState = storedText(dictionary, "estadoSalida");
    flight.arrivalState = storedText(dictionary, "estadoLlegada");
    flight.terminalOrigin = storedText(dictionary, "terminalSalida");
    flight.hallDestinationName = storedText(dictionary, "salaLlegada");
    flight.carrouselsName = storedText(dictionary, "cintaPrimera");
    // Desks, gate and arrival terminal treat an empty text as none, so an empty desk or gate adds
    // no row to the ticket.
    flight.checkingStartName = nonEmptyText(dictionary, "checkInDesde");
    flight.checkingEndName = nonEmptyText(dictionary, "checkInHasta");
    flight.gateName = nonEmptyText(dictionary, "puertaEmbarquePrimera");
    flight.terminalDestination = nonEmptyText(dictionary, "terminalLlegada");
    flight.exitProgamDate = dateOf(dictionary, "fechaSalidaProgramadaAsString");
    flight.arrivalProgramDate = dateOf(dictionary, "fechaLlegadaProgramadaAsString");
    flight.boardingProgramDate = dateOf(dictionary, "aperturaPuertaEmbarqueAsString");
    flight.exitEstimateDate = dateOf(dictionary, "fechaSalidaEstimadaAsString");
    flight.arrivalEstimateDate = dateOf(dictionary, "fechaLlegadaEstimadaAsString");
    flight.gatePoi = poiIdOf(dictionary, "puertaPrimeraPoi");
    flight.checkPoi = poiIdOf(dictionary, "mostradorDesdePoi");
    flight.baggagePoi = poiIdOf(dictionary, "cintaPrimeraPoi");
    return flight;
}

// At the departure airport, a gate with a POI and a first desk without one give 448 + 105 + 60 =
// 613. With another airport open, the same flight gives 448 + 60 + 60 = 568.
double Flight::ticketHeight(const std::optional<std::string>& openAirportIcao) const {
    constexpr double fixedRows = 448, infoRow = 60, buttonRow = 105;
    const std::string icao = openAirportIcao && !openAirportIcao->empty() ? *openAirportIcao : "A";
    const bool departure = icaoOrigin == icao;
    const bool arrival = icaoDestination == icao;
    double height = fixedRows;
    if (checkingStartName) height += departure && checkPoi ? buttonRow : infoRow;
    if (gateName) height += departure && gatePoi ? buttonRow : infoRow;
    // Hall and carousel share one row and both must be present; either alone adds nothing. Their
    // texts may be empty and still count.
    if (hallDestinationName && carrouselsName) height += arrival && baggagePoi ? buttonRow : infoRow;
    return height;
}

std::string Flight::checkingString() const {
    if (!checkingStartName && !checkingEndName) return "";
    // Both absent was handled above, so equal values here mean two present texts: "12" and "12"
    // give "12", not "12-12".
    if (checkingStartName == checkingEndName) return *checkingStartName;
    return checkingStartName.value_or("") + "-" + checkingEndName.value_or("");
}

}  // namespace palvexa
