// Writes the simulated source's built-in walk as a C++ table of literal rows, for the product to
// compile in. Usage: write-recorded-walk <file.cpp>
#include <charconv>
#include <fstream>
#include <iostream>
#include <string>

#include "RecordedWalkGenerator.h"

namespace {

// The shortest text that reads back as the same number.
template <typename Number>
std::string literal(Number value) {
    // The buffer is ample: the shortest round-trip form of a double takes about 24 characters, so
    // the error code of to_chars goes unread.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string written(text, end);
    // A whole number such as 360 comes out without a point; the suffix makes it 360.0, so it stays
    // a floating literal. A form such as 1e-05 has its exponent already and is left alone.
    if (written.find_first_of(".e") == std::string::npos) written += ".0";
    return written;
}

const char* boolean(bool value) { return value ? "true" : "false"; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write-recorded-walk <file.cpp>\n";
        return 2;
    }
    const auto walk = palvexa::testing::generateRecordedWalk();
    std::ofstream out(argv[1]);
    out << "// Written at build time by write-recorded-walk (seed " << palvexa::testing::kRecordedWalkSeed
        << "); not to be edited.\n"
        << "#include \"Model/RouteSimulator/RecordedWalk.h\"\n\nnamespace palvexa {\nnamespace {\n\n"
        << "constexpr RecordedWalkRow kRows[] = {\n";
    // The ids go between the quotes unescaped, so they must hold neither quotes nor backslashes.
    for (const auto& fix : walk) {
        out << "    {" << literal(fix.longitude) << ", " << literal(fix.latitude) << ", \"" << fix.buildingId
            << "\", \"" << fix.floorId << "\", " << literal(fix.bearing) << ", " << boolean(fix.isIndoor) << ", "
            << literal(fix.accuracy) << ", " << boolean(fix.bearingHighQuality) << ", "
            << boolean(fix.locationHighQuality) << ", \"" << palvexa::testing::recordedWalkTime(fix.secondsFromStart)
            << "\"},\n";
    }
    out << "};\n\n}  // namespace\n\nstd::span<const RecordedWalkRow> recordedWalkRows() { return kRows; }\n\n"
        << "}  // namespace palvexa\n";
    // Closing flushes the buffer before the test below, which therefore also sees a late failure
    // such as a full disk. A file that could not be opened ends there too.
    out.close();
    if (!out) {
        std::cerr << "write-recorded-walk: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
