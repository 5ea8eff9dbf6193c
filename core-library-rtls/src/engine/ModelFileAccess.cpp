/*
 * Probes for files and loads them whole, reporting failure through the return value: a failed
 * probe gives false, an unopenable or broken read gives nullopt, while an empty file gives an
 * empty vector.
 */
#include "engine/ModelFileAccess.h"

#include <filesystem>
#include <fstream>
#include <iterator>

bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}
