/*
 * Stores server answers as JSON files in a folder per user and turns them back into records when
 * asked. Saving, checking and reading start in locate, which derives a folder and base name from
 * the resource, the options and the current user; findFile then picks the newest file of that base
 * name. The time of saving is part of the file name, so age is judged without opening the file.
 * Reading does not look at age: a caller that cares asks existDataForResource first. Records can
 * be restored directly or on a serial background queue, and both ways use the same parsing.
 */
#include "Repository/OBNFileManager.h"

#include <algorithm>
#include <array>

#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNInternalBuilding.h"
#include "APIModels/OBNInternalGeofence.h"
#include "DebugTool/OBNConsole.h"
#include "DebugTool/OBNDebugTool.h"
#include "Location/IndoorOutdoor/internal/OBNDBManager.h"
#include "Model/OBNEvent.h"
#include "Model/OBNFloor.h"
#include "Model/OBNGraph.h"
#include "Model/OBNOrganizationTheme.h"
#include "Model/OBNPOI.h"
#include "Model/OBNPOICategory.h"
#include "NetworkRest/OBNDigest.h"
#include "NetworkRest/OBNServices.h"
#include "NetworkRest/WKRParser.h"
#include "NetworkRest/WKRPath.h"
#include "Utils/OBNInPhoneFileUtil.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Files.h"

namespace {

// userData and icons are kept once per user, while buildingData gets a folder per building and so
// cannot be located without a building identifier.
enum class Folder { userData, buildingData, icons };

struct Kind {
    const char* basename;
    Folder folder;
};

// The resource number is the index into this table, so the rows must stay in step with the
// resource constants. A row moved or inserted in the middle would make stored files belong to
// other resources.
constexpr std::array<Kind, 16> kKinds{{
    {"buildings", Folder::userData},
    {"building", Folder::buildingData},
    {"buildingInfo", Folder::buildingData},
    {"level", Folder::buildingData},
    {"poi", Folder::buildingData},
    {"outdoorpoi", Folder::buildingData},
    {"graph", Folder::buildingData},
    {"category", Folder::userData},
    {"event", Folder::buildingData},
    {"category-icon-", Folder::icons},
    {"", Folder::buildingData},
    {"floor", Folder::buildingData},
    {"geofence", Folder::buildingData},
    {"apsbuildings", Folder::userData},
    {"geofences", Folder::userData},
    {"organizationTheme", Folder::userData},
}};

// An MD5 digest has 16 bytes, written as 32 hexadecimal digits. The parts of a file name are found
// by these fixed widths.
constexpr std::size_t kDigestLength = 32;
constexpr std::size_t kStampLength = 19;  // yyyy-MM-dd-HH-mm-ss
constexpr const char* kExtension = ".json";

// File stamps are written and read in UTC, so a change of the device's zone cannot age a file.
const platform::dates::DateFormatter& stampFormatter() {
    static const platform::dates::DateFormatter formatter("yyyy-MM-dd-HH-mm-ss", platform::dates::kUtc);
    return formatter;
}

platform::Error cacheError(std::int64_t code, const std::string& description) {
    return platform::Error(kOBNFileManagerDomain, code, {{platform::kLocalizedDescriptionKey, description}});
}

// The error pointer is optional for callers, so null has to be accepted.
void setError(platform::Error* out, const platform::Error& error) {
    if (out) *out = error;
}

// Capital letters are refused because the digests are written in lower case. Empty text would
// pass, but the caller cuts out a fixed 32 characters.
bool isLowerHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The stamp of a file stored under exactly this base name ("<base>_<digest>_<stamp>.json"), or
// nothing when the file belongs to another base name. Exact, so no save removes another's file.
std::optional<std::string> stampOfFile(const std::string& name, const std::string& basename) {
    // For "buildings" this is 9 + 1 + 32 + 1 + 19 + 5 = 67 characters. Comparing the full length
    // keeps "building" from matching files of "buildings", and it also guarantees that the
    // positions read below exist.
    const std::size_t length = basename.size() + 1 + kDigestLength + 1 + kStampLength + std::string(kExtension).size();
    if (name.size() != length || name.compare(0, basename.size(), basename) != 0) return std::nullopt;
    std::size_t at = basename.size();
    if (name[at] != '_' || !isLowerHex(name.substr(at + 1, kDigestLength))) return std::nullopt;
    at += 1 + kDigestLength;
    if (name[at] != '_' || name.compare(name.size() - 5, 5, kExtension) != 0) return std::nullopt;
    // The text is returned without checking that it is a date. Whoever needs the time goes through
    // dateOfStamp, which can fail.
    return name.substr(at + 1, kStampLength);
}

std::optional<OBNDate> dateOfStamp(const std::string& stamp) {
    auto seconds = stampFormatter().parse(stamp);
    if (!seconds) return std::nullopt;
    return OBNDateFromSecondsSince1970(*seconds);
}

// Chooses the parser call for a resource. An empty holder means that there are no records, which
// by itself is not an error; resources without a case, such as icons, end that way too.
std::any recordsFromParser(const WKRParser& parser, int resource) {
    // Stores the value itself and not the optional around it, because any_cast needs the exact
    // type and callers ask for the plain list.
    auto unwrap = [](auto optional) -> std::any {
        if (optional) return *optional;
        return {};
    };
    // A null pointer becomes an empty holder, so callers have one way to recognise missing
    // records.
    auto pointer = [](auto value) -> std::any {
        if (value) return value;
        return {};
    };
    switch (resource) {
        case kOBNResourceBuildings:
            return unwrap(parser.fromInternalBuildings());
        case kOBNResourceBuildingInfo:
            return pointer(parser.fromInternalBuildingInfo());
        case kOBNResourcePoi:
        case kOBNResourceOutdoorPoi:
            return unwrap(parser.fromPois());
        case kOBNResourceGraph:
            return pointer(parser.fromGraph());
        case kOBNResourceCategory:
            return unwrap(parser.fromPOICategories());
        case kOBNResourceEvent:
            return unwrap(parser.fromEvents());
        case kOBNResourceFloor:
            return unwrap(parser.fromFloors());
        case kOBNResourceGeofence:
        case kOBNResourceGeofences:
            return parser.fromGeofences();
        case kOBNResourceApsBuildings:
            return parser.fromBuildingsAps();
        case kOBNResourceOrganizationTheme:
            return pointer(parser.fromOrganization());
        default:
            return {};
    }
}

}  // namespace

std::shared_ptr<OBNFileManager> OBNFileManager::sharedManager() {
    // A function-local static is built on first use, and other threads calling at that moment wait
    // for it.
    static const std::shared_ptr<OBNFileManager> shared(new OBNFileManager());
    return shared;
}

OBNFileManager::OBNFileManager() : backgroundQueue_(platform::DispatchQueue::serial("Cache Queue")) {}

// Negative ages become 0. With 0 a file saved this very second is already stale, since its age
// must be below the limit.
void OBNFileManager::setCacheMaxAge(std::int64_t seconds) { cacheMaxAge_ = std::max<std::int64_t>(seconds, 0); }

// The e-mail address comes before the user name, and empty text counts as missing. The choice
// decides the folder, so signing in with the other kind of identity leads to a different cache.
std::optional<std::string> OBNFileManager::user() const {
    if (auto email = OBNServices::email(); email && !email->empty()) return email;
    if (auto name = OBNServices::user(); name && !name->empty()) return name;
    return std::nullopt;
}

// Gives the fixed front part of a file name, or nothing when the resource or an option cannot be
// used. The range is tested before the number is used as an index. A kind named "poi" with
// building 12 gives "poi-12".
std::optional<std::string> OBNFileManager::basenameForResource(int resource, const OBNOptions& options) {
    if (resource < 0 || resource >= static_cast<int>(kKinds.size()) || resource == kOBNResourceNone)
        return std::nullopt;
    std::string basename = kKinds[static_cast<std::size_t>(resource)].basename;
    if (resource == kOBNResourceCategoryIcon) {
        auto icon = OBNOptionText(options, kOBNCacheIconName);
        // The icon name comes from the options and becomes part of a path, so a name that fails
        // the check is refused, not altered.
        if (!icon || !WKRIsSafeFileName(*icon)) return std::nullopt;
        basename += *icon;
    }
    if (auto building = OBNOptionText(options, kOBNCacheBuildingID)) {
        // Restricting the identifier to digits keeps separators and dots out of the file name.
        if (!WKRIsDigitsOnly(*building)) return std::nullopt;
        basename += "-" + *building;
    }
    return basename;
}

// Joins base name, digest of the content and time stamp. stampOfFile takes names apart by this
// very layout, so a change here needs the same change there, or existing files will no longer be
// found.
std::string OBNFileManager::filenameForResource(const std::string& basename, const WKRData& data, OBNDate timestamp) {
    return basename + "_" + platform::crypto::md5HexLower(data) + "_" +
           stampFormatter().format(OBNSecondsSince1970(timestamp)) + kExtension;
}

// Gives the folder below the library as single components; an empty list means that there is no
// valid place. For building 12 the path is orbena/users/<digest>/buildings/12/data, and for data
// of the whole user it is orbena/users/<digest>/buildings/data.
std::vector<std::string> OBNFileManager::urlComponentsForResource(int resource, const OBNOptions& options,
                                                                  const std::optional<std::string>& userDigest) {
    if (!userDigest || resource < 0 || resource >= static_cast<int>(kKinds.size())) return {};
    std::vector<std::string> components{"orbena", "users", *userDigest, "buildings"};
    switch (kKinds[static_cast<std::size_t>(resource)].folder) {
        case Folder::userData:
            components.push_back("data");
            break;
        case Folder::icons:
            components.push_back("icons");
            break;
        case Folder::buildingData: {
            auto building = OBNOptionText(options, kOBNCacheBuildingID);
            if (!building || !WKRIsDigitsOnly(*building)) return {};
            components.push_back(*building);
            components.push_back("data");
            break;
        }
    }
    return components;
}

// Two failures share the nullopt: with unsafe false no user is known, with unsafe true the
// resource or its options are unusable. Callers turn them into different states and error codes.
// The flag is written without a check, so the pointer must not be null.
std::optional<OBNFileManager::Location> OBNFileManager::locate(int resource, const OBNOptions& options,
                                                               bool* unsafe) const {
    *unsafe = false;
    auto currentUser = user();
    if (!currentUser) return std::nullopt;
    auto basename = basenameForResource(resource, options);
    // The user's address or name enters the path only as a digest, which has a fixed length and no
    // characters special to file systems.
    auto components = urlComponentsForResource(resource, options, OBNMD5(*currentUser));
    if (!basename || components.empty()) {
        *unsafe = true;
        return std::nullopt;
    }
    std::filesystem::path folder = OBNInPhoneFileUtil::pathToLibrary();
    for (const auto& component : components) folder /= component;
    return Location{folder, *basename};
}

// Returns nothing both when the folder cannot be listed and when no name matches. Callers that
// must tell these apart list the folder themselves beforehand.
std::optional<std::filesystem::path> OBNFileManager::findFile(const Location& location, platform::Error* error) const {
    auto names = platform::files::contentsOfDirectory(location.folder, error);
    if (!names) return std::nullopt;
    // Of several files of one base name (a failed clean-up), the newest.
    std::optional<std::pair<std::string, std::string>> newest;  // stamp, name
    for (const auto& name : *names) {
        auto stamp = stampOfFile(name, location.basename);
        // Stamps run from year to second with fixed widths, so comparing them as text also
        // compares them in time. For equal stamps the file name decides, which makes the choice
        // repeatable.
        if (stamp && (!newest || std::make_pair(*stamp, name) > *newest)) newest = std::make_pair(*stamp, name);
    }
    if (!newest) return std::nullopt;
    return location.folder / newest->second;
}

// Writes the new file first and removes the older ones afterwards. If the work stops in between,
// two files remain and findFile settles it; the other order could leave none. The result tells
// whether the data was written, so a failed clean-up still gives true.
bool OBNFileManager::saveData(const WKRData& data, int resource, const OBNOptions& options) {
    bool unsafe = false;
    auto location = locate(resource, options, &unsafe);
    if (!location) return false;
    if (!platform::files::createDirectory(location->folder)) {
        OBNConsole::write("Orbena>> error creating folder " + location->folder.string() + " ");
        return false;
    }
    OBNDate stamp = OBNDateFromSecondsSince1970(platform::clock().secondsSince1970());
    // A caller can supply the time of the data, which then counts for its age. A value of another
    // type is ignored and the current time is used.
    if (const std::any* given = OBNOptionValue(options, kOBNCacheTimestamp)) {
        if (const OBNDate* date = std::any_cast<OBNDate>(given)) stamp = *date;
    }
    const std::string filename = filenameForResource(location->basename, data, stamp);
    if (!platform::files::writeAtomically(location->folder / filename, std::span<const std::uint8_t>(data)))
        return false;
    platform::Error error;
    auto names = platform::files::contentsOfDirectory(location->folder, &error);
    if (!names) {
        OBNConsole::write("Orbena>> error: " + error.localizedDescription() +
                          " listing contents of path: " + location->folder.string());
        return true;
    }
    for (const auto& name : *names) {
        // The file just written is spared by name. Others of the same base name go even if their
        // stamp is newer, so a save with an older supplied time still wins. Files of other base
        // names in the folder are left alone.
        if (name != filename && stampOfFile(name, location->basename)) deleteFileAtPath(location->folder / name);
    }
    return true;
}

// Reports whether a resource is stored and still young enough. Invalid options and a folder that
// cannot be listed both give the unlisted state; a missing user and a missing file have states of
// their own.
OBNCacheState OBNFileManager::existDataForResource(int resource, const OBNOptions& options) const {
    bool unsafe = false;
    auto location = locate(resource, options, &unsafe);
    if (!location) return unsafe ? kOBNCacheUnlisted : kOBNCacheNoUser;
    if (!platform::files::contentsOfDirectory(location->folder)) return kOBNCacheUnlisted;
    auto file = findFile(*location, nullptr);
    if (!file) return kOBNCacheNoFile;
    // With this option mere existence is enough, and the stamp is not read.
    if (OBNOptionBool(options, kOBNCacheUncheckTimestamp).value_or(false)) return kOBNCacheFresh;
    // A stamp that does not read counts as 1970: stale.
    auto stored = dateOfStamp(*stampOfFile(file->filename().string(), location->basename));
    const double storedAt = stored ? OBNSecondsSince1970(*stored) : 0.0;
    // With a limit of 3600 seconds, a file 3599 seconds old is fresh and one of 3600 is stale. If
    // the clock was set back, the age is negative and the file counts as fresh.
    const double age = platform::clock().secondsSince1970() - storedAt;
    return age < static_cast<double>(cacheMaxAge_.load()) ? kOBNCacheFresh : kOBNCacheStale;
}

// Reads and parses on the calling thread, whatever the age of the file. An empty result can mean a
// failure or just no records, so callers must look at the error as well.
std::any OBNFileManager::restoreDataForResource(int resource, const OBNOptions& options, platform::Error* error) const {
    bool unsafe = false;
    auto location = locate(resource, options, &unsafe);
    if (!location) {
        setError(error, unsafe ? cacheError(2, errorMessageForErrorCode(2)) : cacheError(1, "Not valid user"));
        return {};
    }
    platform::Error listing;
    // The folder is listed here to pass on the real file-system error. Otherwise a missing folder
    // would look like a missing file, code 3.
    if (!platform::files::contentsOfDirectory(location->folder, &listing)) {
        setError(error, listing);
        return {};
    }
    auto file = findFile(*location, nullptr);
    if (!file) {
        setError(error, cacheError(3, "Not found cache data"));
        return {};
    }
    auto bytes = platform::files::readContents(*file, error);
    if (!bytes) return {};
    // Parsing reports into a local error because the caller's pointer may be null and could not be
    // tested afterwards.
    platform::Error parseError;
    std::any records = parsedData(*bytes, resource, &parseError);
    if (!parseError.domain.empty()) {
        OBNConsole::write("Internal error parsing json file: " + location->folder.string());
        setError(error, parseError);
        return {};
    }
    return records;
}

// Problems found before queueing are reported by false and the error, and the completion is not
// called. After true, the completion gets the records or an error on the return queue, which is
// the main queue by default.
bool OBNFileManager::fetchDataForResource(int resource, const OBNOptions& options, platform::Error* error,
                                          std::optional<platform::DispatchQueue> returnQueue,
                                          OBNCacheCompletion completion) const {
    OBNDebugTool::registerTimedEvent(
        "Retrieving " + basenameForResource(resource, options).value_or("") + " from cache",
        OBNDebugTool::kFetchInfoEvent);
    if (!completion) {
        setError(error, cacheError(2, errorMessageForErrorCode(2)));
        return false;
    }
    bool unsafe = false;
    auto location = locate(resource, options, &unsafe);
    if (!location) {
        setError(error, unsafe ? cacheError(2, errorMessageForErrorCode(2)) : cacheError(1, "Not valid user"));
        return false;
    }
    platform::DispatchQueue queue = returnQueue.value_or(platform::DispatchQueue::main());
    // The location is copied into the block because the local one is gone by the time it runs. The
    // manager is captured as a plain pointer and must outlive the queued work.
    backgroundQueue_.async([this, location = *location, resource, queue, completion] {
        // Capturing by reference works because this helper is called only inside the block. What
        // it posts to the other queue holds its own copies.
        auto deliver = [&](std::any records, std::optional<platform::Error> failure) {
            queue.async([completion, records = std::move(records), failure] { completion(records, failure); });
        };
        platform::Error failure;
        if (!platform::files::contentsOfDirectory(location.folder, &failure)) return deliver({}, failure);
        auto file = findFile(location, nullptr);
        if (!file) return deliver({}, cacheError(3, errorMessageForErrorCode(3)));
        auto bytes = platform::files::readContents(*file, &failure);
        if (!bytes) return deliver({}, failure);
        std::any records = parsedData(*bytes, resource, &failure);
        if (!failure.domain.empty()) return deliver({}, failure);
        deliver(std::move(records), std::nullopt);
    });
    return true;
}

// Delivers the stored bytes without parsing them. The completion runs on the background queue
// itself, so slow work in it holds up the reads waiting behind it.
bool OBNFileManager::fetchContentsOfResource(int resource, const OBNOptions& options, platform::Error* error,
                                             std::function<void(const WKRData& data)> completion) const {
    bool unsafe = false;
    auto location = locate(resource, options, &unsafe);
    if (!location && !unsafe) {
        setError(error, cacheError(1, "Not valid user"));
        return false;
    }
    if (!completion) {
        setError(error, cacheError(2, "Not a valid completion handler"));
        return false;
    }
    if (!location) {
        setError(error, cacheError(2, errorMessageForErrorCode(2)));
        return false;
    }
    backgroundQueue_.async([this, location = *location, completion] {
        platform::Error failure;
        if (!platform::files::contentsOfDirectory(location.folder, &failure)) {
            OBNConsole::write("error: " + failure.localizedDescription() +
                              " listing contents of path: " + location.folder.string());
            return;
        }
        auto file = findFile(location, nullptr);
        // After queueing there is no way to report a failure: if the folder, the file or its
        // contents cannot be read, the completion is not called. Callers must not wait for it.
        if (!file) return;
        if (auto bytes = platform::files::readContents(*file)) completion(*bytes);
    });
    return true;
}

// A parser error ends the work before records are taken from it. Without one, a resource that
// yields nothing gives an empty holder and leaves the error untouched.
std::any OBNFileManager::parsedData(const WKRData& data, int resource, platform::Error* error) {
    WKRParser parser{std::optional<WKRData>(data)};
    if (parser.error()) {
        setError(error, *parser.error());
        return {};
    }
    return recordsFromParser(parser, resource);
}

// The stamp of the stored building list stands for the date of the cache. Without a user, without
// that file or with an unreadable stamp there is no date.
std::optional<OBNDate> OBNFileManager::cacheDate() const {
    bool unsafe = false;
    auto location = locate(kOBNResourceBuildings, {}, &unsafe);
    if (!location) return std::nullopt;
    auto file = findFile(*location, nullptr);
    if (!file) return std::nullopt;
    return dateOfStamp(*stampOfFile(file->filename().string(), location->basename));
}

// Removes the whole tree, so the stored data of other users on the device goes too, along with
// building files, temporary files and the database tables. A failure in one part does not stop the
// others.
void OBNFileManager::clearCache() {
    deleteFolder(OBNInPhoneFileUtil::pathToLibrary() / "orbena");
    deleteFolder(OBNInPhoneFileUtil::buildingsPath());
    deleteFolder(OBNInPhoneFileUtil::tmpPath());
    if (!OBNDBManager().clearDatabaseTables()) OBNConsole::write("Orbena >> DB doesnt exist yet or error clearing db.");
    OBNConsole::write("Orbena >> Cache cleared");
}

// Contents go before the folder, since remove deletes a directory only when it is empty. Something
// that cannot be listed, such as a plain file, is removed directly.
void OBNFileManager::deleteFolder(const std::filesystem::path& path) {
    if (auto names = contentsAtPath(path)) {
        for (const auto& name : *names) {
            const auto entry = path / name;
            // symlink_status looks at the link itself. A link to a directory is therefore deleted
            // as a link, and the files it points to stay.
            if (std::filesystem::is_directory(std::filesystem::symlink_status(entry))) {
                deleteFolder(entry);
            } else {
                deleteFileAtPath(entry);
            }
        }
    }
    deleteFileAtPath(path);
}

// The overload with an error code does not throw for file-system errors. False covers both a path
// that did not exist and a failed removal.
bool OBNFileManager::deleteFileAtPath(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::remove(path, error);
}

std::optional<std::vector<std::string>> OBNFileManager::contentsAtPath(const std::filesystem::path& path) {
    return platform::files::contentsOfDirectory(path);
}

std::string OBNFileManager::errorMessageForErrorCode(std::int64_t code) {
    switch (code) {
        case 1:
            return "Unable to find information. User invalid";
        case 2:
            return "One or more parameters are invalid. fe: completion block must not be nil";
        case 3:
            return "Not found cache data";
        default:
            return "Internal error while performing operation with disk cache";
    }
}
