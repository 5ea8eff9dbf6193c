/*
 * Generates two sample airports on disk on first use and shares them read-only with later callers
 * in the same process. The directory name carries the process id, so test programs running side by
 * side do not overwrite each other. The two read helpers load the generated files back as raw text
 * or parsed JSON.
 */
#pragma once
// The standard and the second sample airport, written once for all tests of the run.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "SampleAirport.h"

// Removed when the test program ends.
struct GeneratedAirports {
    // Must stay the first member: the two airports below are initialised after it and build their
    // paths from it.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("palvexa-sample-airport-" + std::to_string(::getpid()));
    SampleAirport standard = writeSampleAirport((root / "standard").string(), SampleAirportOptions::standard());
    SampleAirport second = writeSampleAirport((root / "second").string(), SampleAirportOptions::second());
    ~GeneratedAirports() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
};

inline const SampleAirport& generatedAirport(bool second = false) {
    static const GeneratedAirports airports;
    return second ? airports.second : airports.standard;
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline nlohmann::json readJson(const std::filesystem::path& path) { return nlohmann::json::parse(readText(path)); }
