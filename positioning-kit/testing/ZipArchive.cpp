/*
 * Packs named byte strings into a zip archive returned as bytes, and reads a folder into the same
 * kind of map, so that the result of one can be handed to the other.
 */
#include "ZipArchive.h"

#include <minizip/zip.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fixture {

std::string zipEntries(const std::map<std::string, std::string>& entries) {
    // minizip writes only to files.
    std::string pathTemplate = (std::filesystem::temp_directory_path() / "fixture-zip-XXXXXX").string();
    // mkstemp replaces the X's in place and creates the file, which reserves the name. The
    // descriptor is closed at once because minizip opens the file by its path.
    int descriptor = mkstemp(pathTemplate.data());
    if (descriptor < 0) throw std::runtime_error("cannot create a temporary zip file");
    close(descriptor);
    const std::string path = pathTemplate;

    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) {
        std::remove(path.c_str());
        throw std::runtime_error("cannot open zip file for writing");
    }
    bool ok = true;
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ok = zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) == ZIP_OK &&
             zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
             zipCloseFileInZip(zip) == ZIP_OK;
        // A failed entry ends the loop but does not throw yet, as the archive must still be closed
        // and the file removed.
        if (!ok) break;
    }
    // zipClose stands on the left of && so that it runs even after a failed entry.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;

    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    std::remove(path.c_str());
    if (!ok) throw std::runtime_error("cannot write zip entries");
    return content.str();
}

std::map<std::string, std::string> readFolderEntries(const std::filesystem::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        // The generic form uses forward slashes on every platform, as names inside a zip do.
        entries[std::filesystem::relative(item.path(), folder).generic_string()] = content.str();
    }
    return entries;
}

}  // namespace fixture
