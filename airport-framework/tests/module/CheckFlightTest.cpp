// Completing a flight's terminal names from the stored buildings, on the import context.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "FixtureAirports.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Module/CheckFlight.h"
#include "platform/store/Predicate.h"

namespace palvexa {
namespace {

// Seeds the stored fixture airports with two extra buildings at QXYZ, then runs flight completions
// and hands back both the result and the queue they ran on. Completion is asynchronous, so nothing
// arrives until the executor is run.
class FlightCompletion : public ::testing::Test, public testing::StoredAirportsStore {
protected:
    FlightCompletion() {
        importContext->performAndWait([&] {
            testing::insertFixtureAirports(*importContext);
            auto request = _Airport::fetchRequest();
            request.predicate = platform::key("icao") == "QXYZ";
            const auto qxyz = importContext->fetch(request)->front();
            // The short name T"3 holds a quotation mark, so a lookup that built its condition from
            // unescaped text would break on it. T4 has no name at all.
            addBuilding(qxyz, 12, "T\"3", "Terminal \"Tres\"");
            addBuilding(qxyz, 13, "T4", std::nullopt);
            ASSERT_TRUE(importContext->save());
        });
        // Drains what the save left pending, so each test starts from an idle executor.
        executor.runUntilIdle();
    }

    void addBuilding(const std::shared_ptr<_Airport>& airport, std::int64_t id, const char* shortName,
                     std::optional<std::string> name) {
        auto building = _Building::insertInto(*importContext);
        airport->addBuildingsObject(building);
        building->idBuilding = id;
        building->shortName = shortName;
        building->name = name;
    }

    // The completed copy, and whether the completion ran on the import context's queue.
    std::pair<std::optional<Flight>, bool> complete(const Flight& flight) {
        // The callback writes these locals by reference, so the executor has to run before this
        // method returns them.
        std::optional<Flight> completed;
        bool onImportQueue = false;
        CheckFlight::completeFlight(importContext, flight, [&](Flight result) {
            onImportQueue = importContext->queue().isCurrent();
            completed = std::move(result);
        });
        // An empty value here shows that the callback was not called from inside completeFlight.
        EXPECT_FALSE(completed) << "returns before the lookup";
        executor.runUntilIdle();
        return {completed, onImportQueue};
    }
};

TEST_F(FlightCompletion, TerminalNamesComeFromTheBuildingOfThatShortNameAtThatAirport) {
    struct Case {
        const char* name;
        std::optional<std::string> originTerminal, destinationTerminal;
        std::optional<std::string> nameBefore;  // both display names, before completion
        std::optional<std::string> originName, destinationName;
    };
    // T1 belongs to QXYZ and T2 to QABC. Swapping them finds nothing, because each lookup is bound
    // to its own airport. T" must not match T"3 as a prefix, and t2 must not match T2, so its
    // earlier name stays.
    const Case cases[] = {
        {"both terminals found", "T1", "T2", std::nullopt, "Terminal 1", "Terminal 2"},
        {"a short name of another airport", "T2", "T1", std::nullopt, std::nullopt, std::nullopt},
        {"no terminals given", std::nullopt, std::nullopt, "kept", "kept", "kept"},
        {"a quotation mark is matched literally", "T\"3", "T\"", std::nullopt, "Terminal \"Tres\"", std::nullopt},
        {"a building without name keeps the name", "T4", "t2", "kept", "kept", "kept"},
    };
    for (const auto& c : cases) {
        Flight flight;
        flight.icaoOrigin = "QXYZ";
        flight.icaoDestination = "QABC";
        flight.terminalOrigin = c.originTerminal;
        flight.terminalDestination = c.destinationTerminal;
        flight.origenTermName = flight.destinationTermName = c.nameBefore;
        const auto [completed, onImportQueue] = complete(flight);
        ASSERT_TRUE(completed) << c.name;
        EXPECT_TRUE(onImportQueue) << c.name;
        EXPECT_EQ(completed->origenTermName, c.originName) << c.name;
        EXPECT_EQ(completed->destinationTermName, c.destinationName) << c.name;
        // Putting the two names back into a copy lets a single comparison cover all the remaining
        // fields.
        Flight rest = *completed;
        rest.origenTermName = flight.origenTermName;
        rest.destinationTermName = flight.destinationTermName;
        EXPECT_EQ(rest, flight) << c.name << ": nothing else changes";
    }
}

}  // namespace
}  // namespace palvexa
