/*
 * Ties a generated model folder to an object's lifetime, building it in the constructor and
 * deleting it in the destructor.
 */
#include "TemporarySampleBuilding.h"

#include <atomic>

#include <unistd.h>

namespace {

std::filesystem::path freshFolder(const std::string& label) {
    static std::atomic<int> counter{0};
    auto folder = std::filesystem::temp_directory_path() /
                  ("palvexa-" + label + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids get reused, so an earlier run may have left this very name behind.
    std::filesystem::remove_all(folder);
    return folder;
}

}  // namespace

TemporarySampleBuilding::TemporarySampleBuilding(const SampleBuildingOptions& options, const std::string& label)
    : folder_(freshFolder(label)), building_(writeSampleBuilding((folder_ / "model").string(), options)) {}

TemporarySampleBuilding::~TemporarySampleBuilding() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ignored);
}
