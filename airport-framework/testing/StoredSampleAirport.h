#pragma once
// A generated sample airport stored through a data manager of its own, as the read API's answers
// would leave it: the airport with its buildings and levels, the catalogue and the POIs.
#include <filesystem>
#include <memory>

#include "SampleAirport.h"

namespace palvexa {
class DataManager;
class _Airport;
}  // namespace palvexa

namespace palvexa::testing {

// Imports a written airport into a new manager over the store under the current file root, marked
// complete (POIs and archive stored); waits for the imports.
struct StoredSampleAirport {
    explicit StoredSampleAirport(SampleAirport written);
    // Writes the airport under `folder` first.
    StoredSampleAirport(const std::filesystem::path& folder, const SampleAirportOptions& options);

    // The stored airport, made the manager's current one on the main queue as opening it on the map
    // does (the test's executor runs that); throws unless it is stored once.
    std::shared_ptr<_Airport> openAsCurrent() const;

    SampleAirport airport;
    std::shared_ptr<DataManager> manager;
};

}  // namespace palvexa::testing
