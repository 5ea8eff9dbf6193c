/*
 * Takes a run's recordings from open files to archives to uploads. A pair is opened by setting the
 * names, then the paths, then creating the files, then opening the handles; each step uses what
 * the one before stored. Records are appended until the pair is closed, after which packing
 * gathers the files of each run folder, and an archive stays on disk until its upload succeeds.
 * Names, paths and handles are shared without a lock, so calls that use them must not overlap.
 */
#include "Location/Internal/Log/OBNLoggerSimHandler.h"

#include <cstdio>

#include "DebugTool/OBNConsole.h"
#include "Location/Internal/Log/OBNFileUtils.h"
#include "NetworkRest/OBNServices.h"
#include "Repository/OBNInternalCommunicationManager.h"
#include "Utils/OBNInPhoneFileUtil.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/ZipArchive.h"

namespace fs = std::filesystem;
namespace files = platform::files;

namespace {

constexpr const char* kSimExtension = ".proto.sim";
constexpr const char* kLocExtension = ".loc.proto.sim";
// Used both to name a run's folder and to recognise such folders later.
constexpr const char* kRunFolderMark = "run_";

// extension() gives only the text from the last dot, so both recording kinds match, while
// .metadata and .zip files do not.
bool isSimFile(const fs::path& path) { return path.extension() == ".sim"; }

// Run folders are named "run_<session seconds>_<building>".
std::string buildingOfRunFolder(const fs::path& folder) {
    // "run_5000_42" gives "42". Cutting at the last underscore relies on the building part having
    // none, which the whole-number rule in the constructor ensures.
    std::string name = folder.filename().string();
    auto underscore = name.rfind('_');
    return underscore == std::string::npos ? std::string() : name.substr(underscore + 1);
}

}  // namespace

OBNLoggerSimHandler::OBNLoggerSimHandler(OBNDate sessionDate, const std::string& building,
                                         std::shared_ptr<OBNInternalCommunicationManager> uploads)
    : deviceID(OBNServices::deviceID()),
      // The identifier names folders: only a whole number may.
      buildingID(OBNInPhoneFileUtil::buildingNumber(building).value_or("0")),
      currentSessionDate(sessionDate),
      uploads_(std::move(uploads)) {}

std::int64_t OBNLoggerSimHandler::sessionSeconds() const {
    // The fraction is cut off: 5000900 milliseconds give 5000. The run folder's name is built from
    // this, so changing currentSessionDate during a run would make runFolder() point away from the
    // files already written.
    return static_cast<std::int64_t>(OBNMillisecondsSince1970(currentSessionDate) / 1000);
}

fs::path OBNLoggerSimHandler::runFolder() const {
    return OBNFileUtils::getTemporaryLogsPath() /
           (kRunFolderMark + std::to_string(sessionSeconds()) + "_" + buildingID);
}

std::string OBNLoggerSimHandler::convertDateToFormattedString(OBNDate date) {
    static const platform::dates::DateFormatter formatter("yyyyMMdd-HHmmss");
    return formatter.format(OBNSecondsSince1970(date));
}

std::string OBNLoggerSimHandler::generateFilenameWithDeviceID(const std::string& device, OBNDate creationDate,
                                                              bool isSim) const {
    // Device 77, session second 5000, building 42 and the third pair give "77_5000_", the
    // formatted creation time, then "_42_3.proto.sim".
    return device + "_" + std::to_string(sessionSeconds()) + "_" + convertDateToFormattedString(creationDate) + "_" +
           buildingID + "_" + std::to_string(loggedFilesCounter) + (isSim ? kSimExtension : kLocExtension);
}

void OBNLoggerSimHandler::setNextSessionFilenames() {
    // Raised before the names are made, so the first pair carries number 1. One time serves both
    // names, which then differ only in their extension.
    ++loggedFilesCounter;
    OBNDate now = OBNCurrentDate();
    simFileName = generateFilenameWithDeviceID(deviceID, now, true);
    locFileName = generateFilenameWithDeviceID(deviceID, now, false);
}

void OBNLoggerSimHandler::setNextSessionFilePaths() {
    simFilePath = runFolder() / simFileName;
    locFilePath = runFolder() / locFileName;
}

bool OBNLoggerSimHandler::createNextSessionSimFiles() {
    OBNFileUtils::createDirectoryIfItDoesNotExist(runFolder());
    // The second file is not attempted when the first fails. The result depends on these two
    // writes alone, not on the folder step above.
    bool created = files::writeAtomically(simFilePath, std::string_view()) &&
                   files::writeAtomically(locFilePath, std::string_view());
    if (!created) OBNConsole::write("ERROR trying to create file at path: " + runFolder().string());
    return created;
}

bool OBNLoggerSimHandler::setNextSessionFileHandlers() {
    // Each handle stands alone: if one file cannot be opened the other still records, and the
    // write methods drop bytes meant for the missing one.
    simFileHandler_ = files::AppendingFile::open(simFilePath);
    locFileHandler_ = files::AppendingFile::open(locFilePath);
    return simFileHandler_ && locFileHandler_;
}

void OBNLoggerSimHandler::writeToSimFileWithData(const std::string& bytes) {
    if (!simFileHandler_) return;
    simFileHandler_->append(bytes);
    // Flushed per record instead of at the end, because a run can end without closing its files
    // and a later run then packs what they hold.
    simFileHandler_->flush();
}

void OBNLoggerSimHandler::writeToLocFileWithData(const std::string& bytes) {
    if (!locFileHandler_) return;
    locFileHandler_->append(bytes);
    locFileHandler_->flush();
}

void OBNLoggerSimHandler::closeSimFiles() {
    // Has to come before packing, which takes in and deletes every .sim file of the run folder,
    // the current pair included.
    simFileHandler_.reset();
    locFileHandler_.reset();
}

std::vector<fs::path> OBNLoggerSimHandler::getSimFilePathsPendingToUpload(const fs::path& folder) const {
    std::vector<fs::path> found;
    platform::Error error;
    auto names = files::contentsOfDirectory(folder, &error);
    if (!names) {
        // A folder that does not exist yet simply has nothing pending; the console line is kept
        // for one that exists but cannot be listed.
        if (files::exists(folder)) OBNConsole::write("ERROR getting sim files paths to upload");
        return found;
    }
    for (const auto& name : *names) {
        if (isSimFile(folder / name)) found.push_back(folder / name);
    }
    return found;
}

bool OBNLoggerSimHandler::zipSimFiles(const std::vector<fs::path>& paths, const fs::path& archive) {
    platform::zip::Entries entries;
    for (const auto& path : paths) {
        auto bytes = files::readContents(path);
        if (!bytes) continue;
        // Keyed by bare file name, so two paths with the same name would share one entry. Passing
        // the files of a single folder avoids that.
        entries[path.filename().string()] = std::string(bytes->begin(), bytes->end());
    }
    OBNFileUtils::createDirectoryIfItDoesNotExist(archive.parent_path());
    platform::Error error;
    if (!platform::zip::writeArchive(archive, entries, &error)) {
        OBNConsole::write("ERROR creating zip file: " + error.localizedDescription());
        return false;
    }
    // Set only once the archive is written; a failure leaves the earlier path in place.
    zipFilePath = archive;
    return true;
}

void OBNLoggerSimHandler::deleteSimsFilesFromTempLogsDirectory(const std::vector<fs::path>& paths) {
    for (const auto& path : paths) {
        if (!files::removeItem(path)) OBNConsole::write("ERROR deleting sim or loc file.");
    }
}

void OBNLoggerSimHandler::packRunFolder(const fs::path& folder, const std::string& building,
                                        const std::string& archiveName) {
    auto paths = getSimFilePathsPendingToUpload(folder);
    if (paths.empty()) return;
    // The recordings go only after the archive was written. If that fails they stay, and the next
    // packing finds them again.
    if (zipSimFiles(paths, OBNFileUtils::getLogsPathWithBuilding(building, archiveName)))
        deleteSimsFilesFromTempLogsDirectory(paths);
}

void OBNLoggerSimHandler::compressSimFilesForUploading() {
    // Recordings of earlier runs that ended without a stop go under their own building and name.
    auto names = files::contentsOfDirectory(OBNFileUtils::getTemporaryLogsPath());
    if (names) {
        for (const auto& name : *names) {
            fs::path folder = OBNFileUtils::getTemporaryLogsPath() / name;
            // Passes over this run's own folder, which is packed last under a fresh name, and
            // anything that does not begin with the run mark.
            if (folder == runFolder() || name.rfind(kRunFolderMark, 0) != 0) continue;
            auto leftovers = getSimFilePathsPendingToUpload(folder);
            if (leftovers.empty()) continue;
            // The archive takes the name of the first recording listed, up to its first dot, so it
            // keeps the device, session and counter of the run that made it: "77_5000_" to
            // "_42_3.proto.sim" becomes the same stem with ".zip".
            std::string stem = leftovers.front().filename().string();
            packRunFolder(folder, buildingOfRunFolder(folder), stem.substr(0, stem.find('.')) + ".zip");
            std::error_code ignored;
            fs::remove(folder, ignored);  // only when nothing else is left in it
        }
    }
    std::string archiveName = generateFilenameWithDeviceID(deviceID, OBNCurrentDate(), true);
    // The name was made with the recording extension, so find has a match: an ending of
    // "_42_3.proto.sim" becomes "_42_3.zip".
    archiveName.replace(archiveName.find(kSimExtension), std::string(kSimExtension).size(), ".zip");
    packRunFolder(runFolder(), buildingID, archiveName);
}

std::vector<fs::path> OBNLoggerSimHandler::getZipPathsToUpload() const {
    std::vector<fs::path> found;
    fs::path logs = OBNFileUtils::getLogsPath();
    auto folders = files::contentsOfDirectory(logs);
    if (!folders) {
        if (files::exists(logs)) OBNConsole::write("ERROR getting zip paths for uploading");
        return found;
    }
    for (const auto& folder : *folders) {
        // Looks exactly one level down. The temporary folder is visited too, but it holds run
        // folders and not archives, so it adds nothing.
        if (!fs::is_directory(logs / folder)) continue;
        auto names = files::contentsOfDirectory(logs / folder);
        if (!names) continue;
        for (const auto& name : *names) {
            if (fs::path(name).extension() == ".zip") found.push_back(logs / folder / name);
        }
    }
    return found;
}

std::string OBNLoggerSimHandler::getBuildingFromPath(const fs::path& path) {
    // Relies on archives lying directly in their building's folder: "logs/42/a.zip" gives "42".
    return path.parent_path().filename().string();
}

void OBNLoggerSimHandler::uploadZipAtPath(const fs::path& path) {
    auto bytes = files::readContents(path);
    if (!bytes || !uploads_) return;
    // The callbacks hold only the path, so they do not depend on this object still existing when
    // the upload ends. A failed upload leaves the archive for getZipPathsToUpload to find again.
    uploads_->uploadZipFile(
        *bytes, getBuildingFromPath(path),
        [path](const auto&) {
            if (!files::removeItem(path)) OBNConsole::write("ERROR removing zip file");
        },
        [path](const platform::Error&) {
            OBNConsole::write("There was an error uploading zip file at: " + path.string());
        });
}

void OBNLoggerSimHandler::uploadMetadataWithJson(const std::optional<nlohmann::json>& metadata, Success success,
                                                 Failure failure) {
    // Returns without calling either callback, so a caller must not wait for one.
    if (!metadata || !uploads_) return;
    uploads_->uploadMetadataWithJson(
        *metadata, [success](const auto&) { success(); }, std::move(failure));
}

void OBNLoggerSimHandler::uploadMetadataFromFileWithSuccess(Success success, Failure failure) {
    auto bytes = files::readContents(metadataFilePath);
    if (!bytes) return;
    // The last argument turns exceptions off: malformed text gives a discarded value, and the
    // method then ends without a callback.
    auto document = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (document.is_discarded()) return;
    uploadMetadataWithJson(document, std::move(success), std::move(failure));
}

void OBNLoggerSimHandler::assignMetadataFilePath() {
    std::string name = generateFilenameWithDeviceID(deviceID, OBNCurrentDate(), true);
    // Shares the recordings' stem, but its extension keeps it out of the packing.
    metadataFilePath = runFolder() / (name.substr(0, name.find('.')) + ".metadata");
}

bool OBNLoggerSimHandler::writeMetadataToFileWithJson(const nlohmann::json& metadata) {
    // The name contains the current time, so each write can choose a new path; the check, upload
    // and deletion act on the latest one.
    assignMetadataFilePath();
    OBNFileUtils::createDirectoryIfItDoesNotExist(runFolder());
    platform::Error error;
    if (!files::writeAtomically(metadataFilePath, metadata.dump(), &error)) {
        OBNConsole::write("There was an error writing metadata to file. The error was: " +
                          error.localizedDescription());
        return false;
    }
    return true;
}

bool OBNLoggerSimHandler::hasMetadataFile() const {
    // The path is empty before the first write, and can name no file after a failed write or a
    // deletion, so both tests are needed.
    return !metadataFilePath.empty() && files::exists(metadataFilePath);
}

void OBNLoggerSimHandler::deleteMetadataFile() { files::removeItem(metadataFilePath); }
