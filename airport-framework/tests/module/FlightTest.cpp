// The flight record read from the host's flight dictionary, and the flight status codes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Constants.h"
#include "Module/Flight.h"
#include "Module/FlightStatus.h"
#include "platform/foundation/Dates.h"

namespace palvexa {
namespace {

using platform::Value;

// The order is part of the test: an index here is cast to CreateFlightError, so it must follow the
// raw values of that enum. Index 1, for example, is codCia and has to equal missingCodCia.
const std::vector<std::string> kMandatoryKeys = {"numVuelo",
                                                 "codCia",
                                                 "estado",
                                                 "aeropuertoOrigenOACI",
                                                 "aeropuertoOrigen",
                                                 "aeropuertoOrigenNombre",
                                                 "aeropuertoDestinoOACI",
                                                 "aeropuertoDestino",
                                                 "aeropuertoDestinoNombre"};

// Every mandatory key, each with a text of its own.
Value::Dictionary mandatoryOnly() {
    // Origin TEST and destination LEBL are what the ticket height test later opens as the
    // departure and the arrival airport.
    return {{"numVuelo", "3170"},
            {"codCia", "IB"},
            {"estado", "HOR"},
            {"aeropuertoOrigenOACI", "TEST"},
            {"aeropuertoOrigen", "TST"},
            {"aeropuertoOrigenNombre", "Aeropuerto de Pruebas"},
            {"aeropuertoDestinoOACI", "LEBL"},
            {"aeropuertoDestino", "BCN"},
            {"aeropuertoDestinoNombre", "Barcelona"}};
}

// Unwraps a dictionary that is expected to be valid. On an error it records a test failure with
// the error's text and returns a default Flight, so the caller's comparison still runs instead of
// std::get throwing.
Flight read(const Value::Dictionary& dictionary) {
    auto result = Flight::fromDict(dictionary);
    if (const auto* error = std::get_if<CreateFlightError>(&result)) {
        ADD_FAILURE() << localizedDescription(*error);
        return {};
    }
    return std::get<Flight>(result);
}

// Dereferences the parse result unchecked, so it takes only literals that are known to parse.
double at(const char* isoUtc) { return *platform::dates::parseIso8601(isoUtc); }

// Builds every way one mandatory key can be unusable and checks the error it gives. When several
// keys are bad, the one with the lowest raw value is reported.
TEST(FlightDictionary, AMissingOrNonTextMandatoryKeyFailsWithTheFirstInRawValueOrder) {
    struct Case {
        std::string name;
        Value::Dictionary dictionary;
        CreateFlightError expected;
    };
    std::vector<Case> cases = {{"empty dictionary", {}, CreateFlightError::missingNumVuelo}};
    // Index 1 (codCia) and index 7 (aeropuertoDestino) are both absent, so the error has to name
    // index 1.
    auto lacking = mandatoryOnly();
    lacking.erase("codCia");
    lacking.erase("aeropuertoDestino");
    cases.push_back({"codCia and aeropuertoDestino missing", lacking, CreateFlightError::missingCodCia});
    // Null, a number, a boolean and an array. The number is not turned into text, and the array is
    // refused although its one element is a text.
    const Value notTexts[] = {Value(), Value(3170), Value(true), Value(Value::Array{Value("IB")})};
    // Each of the nine keys gives one missing case and four of a wrong kind, 45 in all, on top of
    // the two cases above. The dictionary is rebuilt each time, so only one key is bad.
    for (std::size_t raw = 0; raw < kMandatoryKeys.size(); ++raw) {
        const auto expected = static_cast<CreateFlightError>(raw);
        auto missing = mandatoryOnly();
        missing.erase(kMandatoryKeys[raw]);
        cases.push_back({kMandatoryKeys[raw] + " missing", missing, expected});
        for (const auto& notText : notTexts) {
            auto wrong = mandatoryOnly();
            wrong[kMandatoryKeys[raw]] = notText;
            cases.push_back({kMandatoryKeys[raw] + " as " + notText.toJson().dump(), wrong, expected});
        }
    }
    for (const auto& c : cases) {
        const auto result = Flight::fromDict(c.dictionary);
        const auto* error = std::get_if<CreateFlightError>(&result);
        // Must stop the test when there is no error, since the next lines dereference the pointer.
        ASSERT_NE(error, nullptr) << c.name;
        EXPECT_EQ(*error, c.expected) << c.name;
        EXPECT_EQ(localizedDescription(*error), "Key missing: " + kMandatoryKeys[static_cast<std::size_t>(c.expected)])
            << c.name;
    }

    // Empty texts are accepted and kept.
    auto empty = mandatoryOnly();
    // With all nine texts empty the record equals a default Flight, so reading them also leaves no
    // optional field set.
    for (const auto& key : kMandatoryKeys) empty[key] = "";
    EXPECT_EQ(read(empty), Flight{});
}

// Sets one optional key at a time on top of the mandatory ones and compares the whole record, so a
// value that lands in the wrong field fails as surely as one that is lost.
TEST(FlightDictionary, OptionalValuesAreStoredEmptiedOrDroppedByKind) {
    // The baseline for each case below: mandatory fields filled, optional ones absent.
    Flight bare = read(mandatoryOnly());
    EXPECT_EQ(bare.number, "3170");
    EXPECT_EQ(bare.airportNameDestination, "Barcelona");
    EXPECT_FALSE(bare.company || bare.terminalOrigin || bare.checkPoi || bare.exitProgamDate || bare.origenTermName);

    struct Case {
        const char* key;
        Value value;
        // Applied to a copy of the baseline to build the expected record.
        std::function<void(Flight&)> expectedChange;  // on the record without optional keys
    };
    // For values that must be dropped: the expected record stays equal to the baseline.
    const auto none = [](Flight&) {};
    // Some keys keep an empty text and others treat it as absent, so the two groups are not
    // interchangeable. For POI ids, 9223372036854775807 is the largest 64-bit value and is kept,
    // while one more is dropped rather than clamped. Dates are compared as instants: 15:30 at
    // +02:00 is 13:30 UTC, and 15:45 at -01:00 is 16:45 UTC. A date without a zone or with
    // fractional seconds is dropped without failing the whole record.
    const Case cases[] = {
        // Stored unchanged, the empty text too.
        {"desCiaSalidaSipad", "Aerolineas Sur", [](Flight& f) { f.company = "Aerolineas Sur"; }},
        {"estadoSalida", "EMB", [](Flight& f) { f.departureState = "EMB"; }},
        {"estadoLlegada", "", [](Flight& f) { f.arrivalState = ""; }},
        {"terminalSalida", "", [](Flight& f) { f.terminalOrigin = ""; }},
        {"salaLlegada", "", [](Flight& f) { f.hallDestinationName = ""; }},
        {"cintaPrimera", "7", [](Flight& f) { f.carrouselsName = "7"; }},
        {"desCiaSalidaSipad", 5, none},
        // Empty means absent.
        {"checkInDesde", "", none},
        {"checkInDesde", "12", [](Flight& f) { f.checkingStartName = "12"; }},
        {"checkInHasta", "20", [](Flight& f) { f.checkingEndName = "20"; }},
        {"puertaEmbarquePrimera", "", none},
        {"puertaEmbarquePrimera", "B24", [](Flight& f) { f.gateName = "B24"; }},
        {"terminalLlegada", "", none},
        {"terminalLlegada", "T2", [](Flight& f) { f.terminalDestination = "T2"; }},
        {"terminalLlegada", Value(2), none},
        // POI ids: whole decimal texts within 64 bits only.
        {"mostradorDesdePoi", "10003", [](Flight& f) { f.checkPoi = 10003; }},
        {"puertaPrimeraPoi", "-42", [](Flight& f) { f.gatePoi = -42; }},
        {"cintaPrimeraPoi", "+7", [](Flight& f) { f.baggagePoi = 7; }},
        {"cintaPrimeraPoi", "9223372036854775807", [](Flight& f) { f.baggagePoi = INT64_MAX; }},
        {"mostradorDesdePoi", Value(10003), none},
        {"mostradorDesdePoi", "100a3", none},
        {"mostradorDesdePoi", "", none},
        {"mostradorDesdePoi", "9223372036854775808", none},
        {"mostradorDesdePoi", " 12", none},
        {"mostradorDesdePoi", "12.0", none},
        {"mostradorDesdePoi", "+-12", none},
        // Dates: the internet date-time form with a zone, whole seconds.
        {"fechaSalidaProgramadaAsString", "2026-12-17T15:30:00Z",
         [](Flight& f) { f.exitProgamDate = at("2026-12-17T15:30:00Z"); }},
        {"fechaSalidaProgramadaAsString", "2026-12-17T15:30:00+02:00",
         [](Flight& f) { f.exitProgamDate = at("2026-12-17T13:30:00Z"); }},
        {"fechaLlegadaProgramadaAsString", "2026-12-17T18:05:00Z",
         [](Flight& f) { f.arrivalProgramDate = at("2026-12-17T18:05:00Z"); }},
        {"aperturaPuertaEmbarqueAsString", "2026-12-17T14:50:00Z",
         [](Flight& f) { f.boardingProgramDate = at("2026-12-17T14:50:00Z"); }},
        {"fechaSalidaEstimadaAsString", "2026-12-17T15:45:00-01:00",
         [](Flight& f) { f.exitEstimateDate = at("2026-12-17T16:45:00Z"); }},
        {"fechaLlegadaEstimadaAsString", "2026-12-17T18:20:00Z",
         [](Flight& f) { f.arrivalEstimateDate = at("2026-12-17T18:20:00Z"); }},
        {"fechaSalidaProgramadaAsString", "2026-12-17T15:30:00", none},
        {"fechaSalidaProgramadaAsString", "2026-12-17T15:30:00.000Z", none},
        {"fechaSalidaProgramadaAsString", "17/12/2026 15:30", none},
        {"fechaSalidaProgramadaAsString", Value(1797521400), none},
        // Keys the record does not know.
        {"origenTermName", "Terminal 1", none},
        {"numeroVuelo", "3170", none},
    };
    for (const auto& c : cases) {
        // Starts from a fresh dictionary, so keys used by several rows, such as mostradorDesdePoi,
        // carry nothing over.
        auto dictionary = mandatoryOnly();
        dictionary[c.key] = c.value;
        Flight expected = bare;
        c.expectedChange(expected);
        EXPECT_EQ(read(dictionary), expected) << c.key << " = " << c.value.toJson().dump();
    }
}

// Checks the sheet height as a sum: a base of 448, then 60 for a plain row or 105 for a row with a
// button. Which rows get a button depends on the open airport and on the POI ids.
TEST(FlightDictionary, TicketHeightCountsButtonRowsOnlyAtTheOpenAirportsEndOfTheFlight) {
    auto full = mandatoryOnly();  // from TEST to LEBL
    // insert leaves existing keys untouched, but none of these is a mandatory key, so all seven
    // are added.
    full.insert({{"checkInDesde", "12"},
                 {"mostradorDesdePoi", "10003"},
                 {"puertaEmbarquePrimera", "B24"},
                 {"puertaPrimeraPoi", "10006"},
                 {"salaLlegada", "B"},
                 {"cintaPrimera", "7"},
                 {"cintaPrimeraPoi", "10005"}});
    const Flight flight = read(full);
    // An origin coded A counts as the departure end when no airport is open; the matching case
    // expects the same sum as a normal departure.
    Flight fromA = flight;
    fromA.icaoOrigin = "A";
    // Moves the only desk, 12, from first to last. The expected height then has no desk row, just
    // the gate at 105 and the carousel at 60, so the row depends on the first desk.
    Flight lastDeskOnly = flight;
    lastDeskOnly.checkingEndName = lastDeskOnly.checkingStartName;
    lastDeskOnly.checkingStartName.reset();
    // The carousel's POI id stays set here, yet no row is expected for it: the carousel name
    // decides whether the row exists.
    Flight hallOnly = flight;
    hallOnly.carrouselsName.reset();
    // The names remain, so the three rows remain too, but without ids none of them can have a
    // button.
    Flight noPois = flight;
    noPois.checkPoi = noPois.gatePoi = noPois.baggagePoi = std::nullopt;

    struct Case {
        const char* name;
        Flight flight;
        std::optional<std::string> openAirport;
        double height;
    };
    // Departure gives desk and gate buttons, 448 + 105 + 105 + 60 = 718. Arrival gives only the
    // carousel button, 448 + 60 + 60 + 105 = 673. With no matching end the three rows are plain,
    // 628. An empty airport code matches neither end.
    const Case cases[] = {
        {"no optional rows", read(mandatoryOnly()), "TEST", 448},
        {"departure", flight, "TEST", 448 + 105 + 105 + 60},
        {"arrival", flight, "LEBL", 448 + 60 + 60 + 105},
        {"neither", flight, "LEMD", 448 + 60 + 60 + 60},
        {"no airport open", flight, std::nullopt, 448 + 60 + 60 + 60},
        {"an airport without code", flight, "", 448 + 60 + 60 + 60},
        {"no airport open, origin coded A", fromA, std::nullopt, 448 + 105 + 105 + 60},
        {"departure without POI ids", noPois, "TEST", 448 + 60 + 60 + 60},
        {"only the last desk", lastDeskOnly, "TEST", 448 + 105 + 60},
        {"hall without carousel", hallOnly, "LEBL", 448 + 60 + 60},
    };
    // Exact comparison of doubles works because the sums are small whole numbers.
    for (const auto& c : cases) EXPECT_EQ(c.flight.ticketHeight(c.openAirport), c.height) << c.name;
}

// Covers the four combinations of present and absent desks, plus equal ones.
TEST(FlightDictionary, CheckingStringJoinsTheDesks) {
    struct Case {
        std::optional<std::string> first, last;
        std::string expected;
    };
    // Equal desks are written once. With one side missing the hyphen stays, so 12- and -20 show
    // which end is unknown.
    const Case cases[] = {
        {std::nullopt, std::nullopt, ""}, {"12", "12", "12"},          {"12", "20", "12-20"},
        {"12", std::nullopt, "12-"},      {std::nullopt, "20", "-20"},
    };
    for (const auto& c : cases) {
        Flight flight;
        flight.checkingStartName = c.first;
        flight.checkingEndName = c.last;
        EXPECT_EQ(flight.checkingString(), c.expected) << c.first.value_or("none") << " " << c.last.value_or("none");
    }
}

// Walks through the codes in enum order and checks conversion both ways, the text and the ticket
// colour with the flag off and on.
TEST(FlightStatusCodes, EachCodeHasItsTextAndTicketColour) {
    const auto red = Constants::Color::redTextSecurity;
    const auto green = Constants::Color::greenText;
    const auto plain = Constants::Color::blackCoorBlue;
    struct Case {
        const char* code;
        const char* text;
        platform::ui::Color colour;  // on the ticket sheet
    };
    // Rows must stay in the order of the FlightStatus values, because the position in this table
    // is compared with the enum value. RET and BTR share the text Delayed, but only RET is red.
    const Case cases[] = {
        {"RET", "Delayed", red},          {"HOR", "On time", plain},        {"SCO", "Unconfirmed", plain},
        {"CON", "Confirmed", plain},      {"NPT", "New gate", plain},       {"NPR", "New Gate/Dlyd", plain},
        {"NSH", "New Room", plain},       {"NSR", "New Room/Dlyd", plain},  {"DES", "Diverted", red},
        {"CAN", "Canceled", red},         {"INF", "New info.", plain},      {"OPE", "Baggage deliv.", plain},
        {"OPF", "Baggage deliv.", plain}, {"EMB", "Boarding", green},       {"ULL", "Last Call", red},
        {"CER", "Closed", plain},         {"FLY", "Flying", plain},         {"FNL", "Approaching", plain},
        {"LND", "Landed", plain},         {"IBK", "Baggage deliv.", plain}, {"BTR", "Delayed", plain},
        {"BOR", "Done", plain},
    };
    std::vector<FlightStatus> seen;
    for (const auto& c : cases) {
        const auto status = flightStatusFromRaw(c.code);
        ASSERT_TRUE(status) << c.code;
        // The number of statuses seen so far is the index of the current row, so inserting or
        // moving an enum value fails here.
        EXPECT_EQ(static_cast<std::size_t>(*status), seen.size()) << c.code << " keeps its place";
        seen.push_back(*status);
        EXPECT_EQ(rawValue(*status), c.code);
        EXPECT_EQ(text(*status), c.text) << c.code;
        EXPECT_EQ(ticketColour(*status, false), c.colour) << c.code;
        const bool plainColoured = c.colour == plain;
        // With the flag set, only the plain colour is exchanged, for light grey; red and green
        // keep their meaning.
        EXPECT_EQ(ticketColour(*status, true), plainColoured ? Constants::Color::lightGrayLine : c.colour) << c.code;
    }
    // The shared text must not make the two codes one status.
    EXPECT_NE(flightStatusFromRaw("RET"), flightStatusFromRaw("BTR")) << "one text, two codes";
    // Codes match exactly: lower or mixed case, an empty text, an extra letter and a leading space
    // each give no status.
    for (const char* unknown : {"ret", "Emb", "", "RETX", " RET"})
        EXPECT_FALSE(flightStatusFromRaw(unknown)) << unknown;
}

}  // namespace
}  // namespace palvexa
