// Writes a sample airport: its read-API answers, the cartography archive and the kit model.
// Usage: sample-airport <folder> [--second] [--large] [--pois N] [--seed N]
#include <cstdlib>
#include <iostream>
#include <string>

#include "SampleAirport.h"

int main(int argc, char** argv) {
    // A folder name that starts with '-' is almost surely a mistyped option, not a place to write into.
    if (argc < 2 || argv[1][0] == '-') {
        std::cerr << "usage: sample-airport <folder> [--second] [--large] [--pois N] [--seed N]\n";
        return 2;
    }
    SampleAirportOptions options = SampleAirportOptions::standard();
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--second") {
            options = SampleAirportOptions::second();
        } else if (argument == "--large") {
            options.poiCount = SampleAirportOptions::large().poiCount;
        } else if (argument == "--pois" && i + 1 < argc) {
            options.poiCount = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (argument == "--seed" && i + 1 < argc) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            std::cerr << "unknown argument: " << argument << "\n";
            return 2;
        }
    }
    try {
        const SampleAirport airport = writeSampleAirport(argv[1], options);
        std::cout << "wrote airport " << airport.icao << " with " << airport.buildings.size() << " buildings and "
                  << airport.poiIds.size() << " POIs to " << airport.folder << "\n";
    } catch (const std::exception& error) {
        std::cerr << "sample-airport: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
