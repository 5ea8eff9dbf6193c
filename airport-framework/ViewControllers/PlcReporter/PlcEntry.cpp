/*
 * Builds an entry's texts; each entry brings its own leading line feeds, so entries can simply be
 * appended.
 */
#include "ViewControllers/PlcReporter/PlcEntry.h"

#include <charconv>

namespace palvexa {
namespace {

std::string coordinateText(double value) {
    char text[64];
    // The shortest form of a double fits easily in 64 characters. The "n" in the search below
    // keeps "nan" and "inf" from gaining ".0".
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string written(text, end);
    if (written.find_first_of(".eEn") == std::string::npos) written += ".0";  // -3 reads "-3.0"
    return written;
}

}  // namespace

std::string plcEntryHeader(std::int64_t idPlc, std::int64_t level, double lon, double lat) {
    return " Plc ID: " + std::to_string(idPlc) + ", level: " + std::to_string(level) +
           "\n lon: " + coordinateText(lon) + "\n lat: " + coordinateText(lat);
}

std::string plcEntry(const std::string& header, const std::string& comment) {
    return "\n\n" + header + "\n\n" + comment;
}

}  // namespace palvexa
