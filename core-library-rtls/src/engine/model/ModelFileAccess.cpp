/*
 * Answers questions about paths and reads whole files, reporting file system errors as false or an
 * empty result instead of throwing them.
 */
#include "engine/model/ModelFileAccess.h"

#include <filesystem>
#include <fstream>

bool fileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path) {
    // A folder opens as a stream too, but its "size" is meaningless.
    if (!isRegularFile(path)) {
        return std::nullopt;
    }
    // Opening at the end makes the first tellg the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    // A read that falls short gives nothing, so callers never get a partly filled buffer.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return bytes;
}
