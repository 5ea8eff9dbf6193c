// Writes a sample airport: its read-API answers, the cartography archive and the kit model.
#include <cstdlib>
#include <iostream>
#include <string>

#include "CommandLine.h"
#include "SampleAirport.h"

namespace {

// Turns the command line into generator options, has the sample airport written into the given
// folder and reports what was made. The folder must be the first argument and the options follow
// it, applied from left to right on top of the standard airport. A command line that is refused
// writes nothing, since the generator runs only after the last argument is read.
constexpr const char* kUsage =
    "usage: sample-airport <folder> [--second] [--large] [--pois N] [--seed N]\n"
    "Writes the generated sample airport into <folder>: its read-API answers, the cartography archive\n"
    "and the kit's model.\n"
    "  --second   the second sample airport instead of the first\n"
    "  --large    as many POIs as the large sample\n"
    "  --pois N   N POIs\n"
    "  --seed N   the generator's seed\n"
    "  -h, --help this text\n"
    "example: sample-airport /tmp/airport --pois 500\n";

}  // namespace

int main(int argc, char** argv) {
    if (command_line::answeredHelp(argc, argv, kUsage)) return 0;
    // Comes first because the next check looks into argv[1].
    if (argc < 2) return command_line::refuse("sample-airport", "no folder given", kUsage);
    // A folder name that starts with '-' is almost surely a mistyped option, not a place to write into.
    if (argv[1][0] == '-')
        return command_line::refuse("sample-airport", std::string("unknown option: ") + argv[1], kUsage);
    SampleAirportOptions options = SampleAirportOptions::standard();
    // Starts at 2, as the folder has been dealt with.
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--second") {
            // Replaces the whole set of options, so anything meant to adjust the second airport
            // goes after it, as in "--second --pois 500".
            options = SampleAirportOptions::second();
        } else if (argument == "--large") {
            // Changes only the POI count and keeps the airport chosen so far; of --large and
            // --pois the later one wins.
            options.poiCount = SampleAirportOptions::large().poiCount;
        } else if (argument == "--pois" && i + 1 < argc) {
            options.poiCount = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (argument == "--seed" && i + 1 < argc) {
            // Read as unsigned long long, wider than the count above, which is narrowed to 32
            // bits.
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            return command_line::refuse("sample-airport", "unknown option: " + argument, kUsage);
        }
    }
    // A failure while writing gives a message and exit code 1, without the usage text that a wrong
    // command line gets.
    try {
        const SampleAirport airport = writeSampleAirport(argv[1], options);
        // The figures come from the airport the generator returned, not from the options asked
        // for.
        std::cout << "wrote airport " << airport.icao << " with " << airport.buildings.size() << " buildings and "
                  << airport.poiIds.size() << " POIs to " << airport.folder << "\n";
    } catch (const std::exception& error) {
        std::cerr << "sample-airport: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
