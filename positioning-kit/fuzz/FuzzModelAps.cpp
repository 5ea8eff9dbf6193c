// Fuzz target of the access-point list a downloaded positioning model carries: every input is one
// "ble_AP.data" file, read into the access-point database and matched against its own entries.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "DebugTool/OBNConsole.h"
#include "FuzzDriver.h"
#include "Location/IndoorOutdoor/OBNModelApsReader.h"
#include "Location/IndoorOutdoor/internal/OBNDBManager.h"
#include "Utils/OBNInPhoneFileUtil.h"
#include "platform/testing/ScratchFolder.h"

namespace {

// The file's folder, the reader and the database query all use this identifier; if one differed,
// the file just written would not be the one read back.
constexpr const char* kBuilding = "7";

// Members are created in this order: the scratch folder comes before anything that works with
// files, and the database before the reader that receives it. Destruction runs in reverse, so the
// folder goes last.
struct Setting {
    platform::testing::ScratchFolder root;  // the app's files for the whole run
    std::shared_ptr<OBNDBManager> database = std::make_shared<OBNDBManager>();
    OBNModelApsReader reader{database};
    std::filesystem::path file;

    Setting() {
        OBNConsole::setSink([](const std::string&) {});
        const std::filesystem::path folder = *OBNInPhoneFileUtil::pathForBuilding(kBuilding, false);
        std::filesystem::create_directories(folder);
        file = folder / "ble_AP.data";
    }
};

// Created with the first input and kept, so folder and database are not set up again for each one.
Setting& setting() {
    static Setting shared;
    return shared;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> fuzzSeedInputs() {
    // Covers mixed spaces and line breaks, an empty file, separators only, and entries containing
    // quotes and SQL words.
    const std::string lists[] = {"1010001 , 1010002,\n1010003", "", ",,,", "a'b; DROP TABLE x; --,\"q\""};
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const auto& list : lists) seeds.emplace_back(list.begin(), list.end());
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setting& run = setting();
    // Truncating removes the rest of a longer earlier input. The stream is a temporary, so it is
    // flushed and closed at the end of this statement, before the reader opens the file.
    std::ofstream(run.file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    run.reader.readBLEApsFromModelWithBuildingIdentifier(kBuilding);
    // Parses the file again so that the query asks for the entries it holds.
    const std::vector<std::string> stored = OBNInPhoneFileUtil().parseBLEApsFromModelWithBuildingIdentifier(kBuilding);
    run.database->selectMatchesWithBuildingsIdentifiers({kBuilding}, stored);
    return 0;
}
