/*
 * Builds the folders of session recordings by nesting: documents folder, account folder, logs,
 * then a building or the temporary folder. Each call works the path out afresh from the account
 * known at that moment, so after a change of account later paths lead elsewhere.
 */
#include "Location/Internal/Log/OBNFileUtils.h"

#include "DebugTool/OBNConsole.h"
#include "NetworkRest/OBNDigest.h"
#include "NetworkRest/OBNServices.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Files.h"

std::filesystem::path OBNFileUtils::documentsPath() { return platform::FileLocations::documentsFolder(); }

std::string OBNFileUtils::getUserDirectory() {
    auto account = OBNServices::email();
    // The user name is asked for only without an e-mail, so an account that gains one gets a
    // different folder.
    if (!account) account = OBNServices::user();
    return "orbena/users/" + OBNMD5(account.value_or(""));
}

std::filesystem::path OBNFileUtils::getLogsPath() { return documentsPath() / getUserDirectory() / "logs"; }

std::filesystem::path OBNFileUtils::getTemporaryLogsPath() { return getLogsPath() / "tmp"; }

std::filesystem::path OBNFileUtils::getLogsPathWithBuilding(const std::string& building) {
    if (building.empty()) return {};
    return getLogsPath() / building;
}

std::filesystem::path OBNFileUtils::getLogsPathWithBuilding(const std::string& building, const std::string& file) {
    // A missing part gives an empty path, not the bare folder.
    if (building.empty() || file.empty()) return {};
    return getLogsPathWithBuilding(building) / file;
}

bool OBNFileUtils::createDirectoryIfItDoesNotExist(const std::filesystem::path& path) {
    if (platform::files::createDirectory(path)) return true;
    OBNConsole::write("Orbena>> error creating folder " + path.string() + " ");
    return false;
}
