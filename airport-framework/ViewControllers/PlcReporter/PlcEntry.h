#pragma once
// The texts of one comment entry: the element's header and the entry as the file holds it.
#include <cstdint>
#include <string>

namespace palvexa {

// " Plc ID: 12, level: 0\n lon: -3.5\n lat: 40.47"; coordinates in their shortest exact decimal
// form, always with a decimal point.
std::string plcEntryHeader(std::int64_t idPlc, std::int64_t level, double lon, double lat);

// Two line feeds, the header, two line feeds and the comment as typed.
std::string plcEntry(const std::string& header, const std::string& comment);

}  // namespace palvexa
