#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace fixture {

// Zip bytes holding the given entries (name inside the archive -> bytes).
std::string zipEntries(const std::map<std::string, std::string>& entries);

// Every regular file below a folder, keyed by its path relative to the folder ("1/grid.txt").
std::map<std::string, std::string> readFolderEntries(const std::filesystem::path& folder);

}  // namespace fixture
