// Routes over the sample airport, printed for reading by eye: the route's time and distance texts and its
// spoken summary, then per stretch each step's action, icon, waits and floor change.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "CommandLine.h"
#include "FixtureAirports.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Model/_Airport.h"
#include "SampleRoutePlaces.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/MeasurementFormatter.h"

namespace {

using palvexa::Route;
using palvexa::Step;

// Generates a sample airport in memory, looks up the POIs named on the command line, sets up the
// stored airport and folder the route calculator works from, and prints the route it answers with.
// With --list it stops after the generation and prints the POIs instead. The small helpers above
// main only format; the route arrives through a callback, which prints it and sets the exit code.
std::string durationText(double seconds) {
    platform::MeasurementFormatter formatter;
    formatter.naturalScale = true;
    return formatter.string(seconds, platform::MeasureUnit::seconds);
}

// Rounds to whole metres, so 12.6 gives "13 m"; snprintf keeps the text within the buffer.
std::string metres(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f m", value);
    return text;
}

// One line per step, with parts that appear only when the step has them. A hidden step is printed
// too, marked as such.
void printStep(const Step& step) {
    std::cout << "  " << step.index << ". " << (step.instruction.hiddenInstruction ? "(hidden) " : "")
              << step.instruction.actionText() << " [" << step.instruction.iconName() << "] " << metres(step.distance)
              << ", " << durationText(step.time);
    // Both waits are shown as soon as one is above zero, so the two sides of the plus keep their
    // meaning.
    if (step.waitEnter > 0 || step.waitExit > 0)
        std::cout << ", waits " << durationText(step.waitEnter) << " + " << durationText(step.waitExit);
    if (const auto id = step.controlID()) std::cout << ", control " << *id;
    if (step.hasFloorOrBuildingChange)
        std::cout << ", then building " << step.buildingAfter << " floor " << step.floorAfter;
    if (const auto rich = step.instruction.actionRichText()) std::cout << "\n     rich: " << *rich;
    std::cout << "\n";
}

void printRoute(const Route& route) {
    std::cout << "time " << route.timeText(true) << ", distance " << route.distanteText() << ", "
              << route.stretchs.size() << " stretches, from the user: " << (route.isUserOrigin ? "yes" : "no") << "\n"
              << route.verboseRoute() << "\n";
    // Counts from 0, so "stretch 0" is the first.
    for (size_t i = 0; i < route.stretchs.size(); ++i) {
        const auto& stretch = route.stretchs[i];
        // Gives the number of steps shown beside the total; the list that follows holds all the
        // steps, not just the shown ones.
        std::cout << "stretch " << i << ": " << durationText(stretch.time) << ", " << metres(stretch.distance)
                  << ", special " << stretch.combineSpecialStep.rawValue << ", " << stretch.stepsToShow().size()
                  << " of " << stretch.steps.size() << " steps shown\n";
        for (const auto& step : stretch.steps) printStep(step);
    }
}

constexpr const char* kUsage =
    "usage: palvexa-route [--pmr N] [--large] [--from LON,LAT,LEVEL] POI...\n"
    "       palvexa-route --list [--large]\n"
    "Routes over the generated sample airport through the given POIs (ids of the sample's POIs) and prints\n"
    "the route for reading by eye: its time, distance and spoken summary, then each stretch's steps.\n"
    "  --pmr N                the reduced-mobility option (0 none, 1 lifts only, ...)\n"
    "  --large                the sample airport with as many POIs as the large sample\n"
    "  --from LON,LAT,LEVEL   start from this indoor place (LEVEL a level id, such as 101)\n"
    "  --list                 lists the sample's POIs: id, building, floor and name\n"
    "  -h, --help             this text\n"
    "example: palvexa-route --list | head; palvexa-route --pmr 1 <id> <id>\n";

// Passes on the exit code of the refusal, so main can return it in one statement.
int usage(const std::string& problem) { return command_line::refuse("palvexa-route", problem, kUsage); }

}  // namespace

int main(int argc, char** argv) {
    if (command_line::answeredHelp(argc, argv, kUsage)) return 0;
    SampleAirportOptions options = SampleAirportOptions::standard();
    palvexa::PMROption option;
    // Stays empty without --from, and the calculator is then given no starting place.
    std::optional<palvexa::InLocation> origin;
    std::vector<std::int64_t> ids;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--pmr" && i + 1 < argc) {
            option.rawValue = std::strtoll(argv[++i], nullptr, 10);
        } else if (argument == "--large") {
            // Takes over the POI count alone; the rest stays as in the standard airport.
            options.poiCount = SampleAirportOptions::large().poiCount;
        } else if (argument == "--list") {
            list = true;
        } else if (argument == "--from" && i + 1 < argc) {
            palvexa::InLocation at;
            char comma = 0;
            std::int64_t level = 0;
            // The value has been taken with the increment, so a longitude may start with a minus
            // although options do too: "-3.6,40.4,101" reads as longitude -3.6, latitude 40.4 and
            // level 101.
            std::istringstream in(argv[++i]);
            if (!(in >> at.lon >> comma >> at.lat >> comma >> level)) return usage("--from takes LON,LAT,LEVEL");
            at.isIndoor = true;
            // Set only after all three numbers were read; a value that breaks off early has
            // already been refused.
            at.floorLevel = level;
            origin = at;
        } else if (!argument.empty() && argument[0] != '-') {
            // Any argument without a leading dash counts as a POI id, before or after the options.
            ids.push_back(std::strtoll(argument.c_str(), nullptr, 10));
        } else {
            return usage("unknown option: " + argument);
        }
    }
    // A listing needs no POIs; a route needs at least one.
    if (!list && ids.empty()) return usage("no POI given");

    // Generated after the whole command line is read, since --large may come last.
    const auto sample = SampleRoutePlaces::generate(options);
    if (list) {
        for (const auto& place : sample.places)
            std::cout << place->idPoi() << "  building " << place->building() << " floor " << place->level() << "  "
                      << place->pat_nombre().value_or("") << "\n";
        return 0;
    }
    palvexa::PointsToVisit places;
    // Keeps the order of the command line, and an id given twice is visited twice.
    for (const auto id : ids) {
        const auto found = std::ranges::find_if(sample.places, [&](const auto& place) { return place->idPoi() == id; });
        if (found == sample.places.end()) {
            std::cerr << "no POI " << id << " in the sample airport (see --list)\n";
            // Exit code 2 tells an unknown POI from a route that was not found, which gives 1.
            return 2;
        }
        places.push_back(*found);
    }

    // The stored airport names the buildings; the folder lies under a scratch Library root.
    palvexa::testing::StoredAirportsStore store;
    // Declared outside the block that fills it, because the calculator's source hands it out
    // later.
    std::shared_ptr<palvexa::_Airport> airport;
    store.view->performAndWait([&] {
        airport = palvexa::_Airport::insertInto(*store.view);
        airport->saveOrUpdateFromService(sample.airportAnswer);
    });
    // The folder is named after the airport's code, the same code the calculator is given, and is
    // written before the calculator is made.
    SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / options.icao, sample.graph,
                                          sample.config);
    palvexa::RouteCalculator::Sources sources;
    // Holds a reference to the local airport, which is declared earlier than the calculator and so
    // outlives it.
    sources.openAirport = [&] { return airport; };
    palvexa::RouteCalculator calculator(options.icao, sources);
    // Failure until proven otherwise: only a printed route sets it to 0.
    int status = 1;
    // The callback writes to locals of main, and status is returned straight after this call, so
    // only an answer given before routeFrom returns counts.
    calculator.routeFrom(origin, places, option, [&](bool ok, std::optional<Route> route, bool legFailed) {
        if (!ok) {
            std::cout << (legFailed ? "no route: a leg has no way under this option\n" : "no route\n");
            return;
        }
        // The route is opened only once ok has been seen; the failed case has returned above.
        printRoute(*route);
        status = 0;
    });
    return status;
}
