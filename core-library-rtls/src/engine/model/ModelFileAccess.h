#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Whether the file system reports something at the path.
bool fileExists(const std::string& path);

// Whether the path names a file (or a link to one), not a folder or nothing.
bool isRegularFile(const std::string& path);

// The whole file, or nothing when it cannot be opened.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path);
