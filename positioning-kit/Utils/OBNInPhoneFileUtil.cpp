/*
 * Keeps one model folder per building number under the library folder. A download is unpacked in a
 * temporary folder, stripped of unneeded entries, given its generation date and moved into place
 * as the last step, so a failure before that move cannot harm the stored model. The reading
 * methods go through readModelFile, where an identifier that is no building number gives the same
 * result as a missing file. The generation file ties the two halves together: storing writes it,
 * and the existence and update checks read it.
 */
#include "Utils/OBNInPhoneFileUtil.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <system_error>

#include "APIModels/OBNIndoorBuildingModel.h"
#include "DebugTool/OBNConsole.h"
#include "Model/OBNIndoorBuilding.h"
#include "NetworkRest/WKRDates.h"
#include "NetworkRest/WKRPath.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Numbers.h"
#include "platform/foundation/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kGenerationFile = "generation.txt";
// existModelForBuilding splits the file at "Date:", the tail of this prefix, so the two must
// change together.
constexpr const char* kGenerationPrefix = "generationDate:";

// A generation date in whole seconds since 1970: the cloud's "updated_at" text or the date as the
// kit describes it ("yyyy-MM-dd HH:mm:ss +0000"); nothing for any other text.
std::optional<std::int64_t> generationSeconds(const std::string& text) {
    // Fractions of a second are dropped before comparing. Flooring goes to the earlier second
    // before 1970 too: -0.5 becomes -1, where a plain cast would give 0.
    if (auto date = WKRDateFromCloudText(text))
        return std::chrono::floor<std::chrono::seconds>(*date).time_since_epoch().count();
    static const platform::dates::DateFormatter description("yyyy-MM-dd HH:mm:ss xx");
    if (auto seconds = description.parse(text)) return static_cast<std::int64_t>(std::floor(*seconds));
    return std::nullopt;
}

// Two generation dates name the same model when they are the same moment, whatever their format;
// texts that are no date must match exactly.
bool sameGeneration(const std::string& stored, const std::string& given) {
    // When only one of the two texts is a date, the comparison falls through to the texts, which
    // then differ, so the generations count as different.
    const auto storedSeconds = generationSeconds(stored);
    const auto givenSeconds = generationSeconds(given);
    if (storedSeconds && givenSeconds) return *storedSeconds == *givenSeconds;
    return stored == given;
}

// The error-code overload reports failure without throwing, and a path that does not exist is no
// error. A caller that needs the name to be free learns of a failed removal from the move that
// follows.
void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// The length test leaves out a file named just ".zip": cutting its extension would give an empty
// folder name, and the target would be the staged folder itself. The match is case-sensitive.
bool hasZipExtension(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".zip") == 0;
}

// A folder that cannot be listed looks the same as an empty one.
std::vector<std::string> namesIn(const fs::path& folder) {
    return platform::files::contentsOfDirectory(folder).value_or(std::vector<std::string>{});
}

// Moves every entry of `from` into `to` (replacing entries of the same name), then removes `from`.
bool mergeFolder(const fs::path& from, const fs::path& to) {
    // Replacement is by whole entry: a subfolder already in `to` is removed, not merged with its
    // namesake. A failed move stops halfway, which is acceptable because the caller gives up the
    // entire staged folder.
    for (const auto& name : namesIn(from)) {
        removeQuietly(to / name);
        if (!platform::files::moveItem(from / name, to / name)) return false;
    }
    removeQuietly(from);
    return true;
}

// Unpacks each top-level archive (names longer than 4 characters ending in ".zip") into the
// folder named after it, then drops the archive. The nested archives draw on the outer one's budget.
bool unpackNestedArchives(const fs::path& staged, platform::zip::ExtractBudget& budget) {
    // The names are listed once before the loop, so what an archive brings in is not visited, and
    // archives inside it stay packed.
    for (const auto& name : namesIn(staged)) {
        if (!hasZipExtension(name)) continue;
        platform::Error error;
        // Unpacking goes to a new folder first, because the folder named after the archive may
        // already exist with content of its own.
        auto unpacked = platform::zip::extractToNewFolder(staged / name, staged, budget, &error);
        if (!unpacked) {
            OBNConsole::write("Orbena>> Error: " + (staged / name).string() +
                              " unzipping file: " + error.localizedDescription());
            return false;
        }
        // "floor1.zip" has 10 characters, so the first 6 give the folder "floor1".
        const fs::path target = staged / name.substr(0, name.size() - 4);
        bool placed = false;
        // symlink_status looks at the entry itself. A link with the target's name is therefore no
        // directory here and gets replaced, instead of files being merged into wherever it points.
        if (fs::is_directory(fs::symlink_status(target))) {
            placed = mergeFolder(*unpacked, target);
        } else {
            removeQuietly(target);
            placed = platform::files::moveItem(*unpacked, target);
        }
        removeQuietly(staged / name);
        if (!placed) return false;
    }
    return true;
}

// Top-level archives and entries beginning with "wifi" are not part of a stored model.
void removeUnneededEntries(const fs::path& folder) {
    // This has to run after the nested archives are unpacked, so that a "wifi" folder that came
    // out of one of them goes too.
    for (const auto& name : namesIn(folder)) {
        if (hasZipExtension(name) || name.rfind("wifi", 0) == 0) removeQuietly(folder / name);
    }
}

// Puts the staged folder in the model folder's place; the old model goes only once the new one is there.
bool swapIntoPlace(const fs::path& staged, const fs::path& model) {
    if (!platform::files::createDirectory(model.parent_path())) return false;
    // The old model is set aside in the same building folder, and that name must be free before
    // the move.
    const fs::path previous = model.parent_path() / "model.previous";
    removeQuietly(previous);
    const bool hadModel = platform::files::exists(model);
    if (hadModel && !platform::files::moveItem(model, previous)) return false;
    if (!platform::files::moveItem(staged, model)) {
        // Without this move back, a failed swap would leave the building with no model at its
        // usual path.
        if (hadModel) platform::files::moveItem(previous, model);
        return false;
    }
    removeQuietly(previous);
    return true;
}

// Text order in which digit runs compare as numbers, so folder 2 precedes folder 10.
bool naturalLess(const std::string& a, const std::string& b) {
    // Walks both texts with separate positions, since equal numbers may differ in length. For
    // "floor2" and "floor10" the first five characters match, then the runs "2" and "10" are
    // compared by length, 1 < 2, and "floor2" comes first.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA]))) ++endA;
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB]))) ++endB;
            std::string runA = a.substr(i, endA - i);
            std::string runB = b.substr(j, endB - j);
            // With leading zeros gone, the longer run is the larger number, so no conversion is
            // needed and no run can overflow. A run of zeros only finds no other character; the
            // minimum then clamps the count to its size, leaving an empty run that sorts before
            // all others.
            runA.erase(0, std::min(runA.find_first_not_of('0'), runA.size()));
            runB.erase(0, std::min(runB.find_first_not_of('0'), runB.size()));
            if (runA.size() != runB.size()) return runA.size() < runB.size();
            if (runA != runB) return runA < runB;
            i = endA;
            j = endB;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One text has run out, and the one with less left comes first. "2" and "02" both end here
    // with nothing left, so neither precedes the other.
    return a.size() - i < b.size() - j;
}

// Empty parts are kept: "a:" gives "a" and "", and an empty text gives one empty part. Callers
// that count parts or skip empty ones rely on this.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

// The folder is asked for on every call, because the other paths here are built on this one and it
// may not exist yet.
fs::path OBNInPhoneFileUtil::pathToLibrary() {
    fs::path library = platform::FileLocations::libraryFolder();
    platform::files::createDirectory(library);
    return library;
}

fs::path OBNInPhoneFileUtil::tmpPath() { return pathToLibrary() / "tmp"; }

fs::path OBNInPhoneFileUtil::buildingsPath() { return pathToLibrary() / "buildings"; }

fs::path OBNInPhoneFileUtil::pathToApsDatabase() { return pathToLibrary() / "orbena_aps.db"; }

// The digit check runs before the parse and rules out signs, separators and dots. A run of digits
// the parser refuses gives nothing as well.
std::optional<std::string> OBNInPhoneFileUtil::buildingNumber(const std::string& buildingIdentifier) {
    if (!WKRIsDigitsOnly(buildingIdentifier)) return std::nullopt;
    auto number = platform::numbers::parseInteger(buildingIdentifier);
    if (!number) return std::nullopt;
    return std::to_string(*number);
}

// The closing slash lets callers append a file name directly: "012" and "floorInfo.txt" lead to
// <library>/buildings/12/model/floorInfo.txt.
std::optional<std::string> OBNInPhoneFileUtil::pathForBuilding(const std::string& buildingIdentifier, bool temporal) {
    auto number = buildingNumber(buildingIdentifier);
    if (!number) return std::nullopt;
    fs::path folder = (temporal ? tmpPath() / "buildings" : buildingsPath()) / *number / "model";
    return folder.string() + "/";
}

bool OBNInPhoneFileUtil::processDownloadedModelWithBuildingIdentifier(
    const std::string& buildingIdentifier, const fs::path& archive, const std::optional<std::string>& generationDate) {
    auto number = buildingNumber(buildingIdentifier);
    if (!number) {
        OBNConsole::write("Orbena>> not a building number: " + buildingIdentifier);
        return false;
    }
    const fs::path temporary = tmpPath() / "buildings" / *number / "model";
    const fs::path model = buildingsPath() / *number / "model";
    // Whatever an earlier attempt left behind must not mix with this download.
    removeQuietly(temporary);
    if (!platform::files::createDirectory(temporary)) return false;
    platform::Error error;
    platform::zip::ExtractBudget budget(unpackLimits);
    // The staged folder lies inside the temporary one, so the single removal at the end covers
    // every failure.
    auto staged = platform::zip::extractToNewFolder(archive, temporary, budget, &error);
    bool stored = false;
    if (!staged) {
        OBNConsole::write("Orbena>> Error: " + archive.string() + " unzipping file: " + error.localizedDescription());
    } else if (unpackNestedArchives(*staged, budget)) {
        // Cleaning comes before the content check, so an archive with nothing but unneeded entries
        // counts as empty. The check in turn must precede the generation file, which would make
        // any folder look filled.
        removeUnneededEntries(*staged);
        // A model is a folder with content; an empty archive is a broken download.
        const bool hasContent = !namesIn(*staged).empty();
        // The generation file is written before the swap, so a model never gets into place without
        // the file the existence checks look for. A missing date leaves the bare prefix, which
        // later reads as an empty date and asks for an update.
        stored = hasContent &&
                 platform::files::writeAtomically(*staged / kGenerationFile,
                                                  std::string(kGenerationPrefix) + generationDate.value_or("")) &&
                 swapIntoPlace(*staged, model);
    }
    removeQuietly(temporary);
    return stored;
}

// Doubt leads to a new download: a missing model, a stored model without a date and a caller
// without a date all answer true.
bool OBNInPhoneFileUtil::shouldUpdateModelWithBuildingId(const std::string& buildingIdentifier,
                                                         const std::optional<std::string>& generationDate) const {
    const std::string stored = getLastUpdateDateFromModelInCacheWithBuildingIdentifier(buildingIdentifier);
    if (stored.empty() || !generationDate || generationDate->empty()) return true;
    return !sameGeneration(stored, *generationDate);
}

std::string OBNInPhoneFileUtil::getLastUpdateDateFromModelInCacheWithBuildingIdentifier(
    const std::string& buildingIdentifier) const {
    std::string text = readModelFile(buildingIdentifier, kGenerationFile).value_or("");
    const std::string prefix = kGenerationPrefix;
    // The search restarts at the beginning after each removal, and the loop ends because the text
    // gets shorter every time.
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix))
        text.erase(at, prefix.size());
    return text;
}

// Stricter than the check by identifier: the stored model must also be of the generation the
// building names, so an outdated model or a building without a generation date answers false.
bool OBNInPhoneFileUtil::existModelForBuilding(const OBNIndoorBuilding& building) const {
    const std::string identifier = building.identifier.text();
    auto text = readModelFile(identifier, kGenerationFile);
    if (!text) {
        OBNConsole::write("Orbena>> File " + pathForBuilding(identifier, false).value_or(identifier) + kGenerationFile +
                          " does not exist");
        return false;
    }
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        std::size_t at = text->find("Date:", start);
        parts.push_back(text->substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        // Five is the length of "Date:". A file holding "generationDate:X" splits into
        // "generation" and "X", the two parts required below.
        start = at + 5;
    }
    if (parts.size() != 2) {
        OBNConsole::write("Orbena>> the number of components on the file are not 2: " + std::to_string(parts.size()));
        return false;
    }
    return building.model && building.model->generatedAt && sameGeneration(parts[1], *building.model->generatedAt);
}

// Only the presence of the generation file counts here, not the date in it.
bool OBNInPhoneFileUtil::existModelForBuildingIdentifier(const std::string& buildingIdentifier) const {
    if (readModelFile(buildingIdentifier, kGenerationFile)) return true;
    OBNConsole::write("Orbena>> File " + pathForBuilding(buildingIdentifier, false).value_or(buildingIdentifier) +
                      kGenerationFile + " does not exist");
    return false;
}

std::vector<std::string> OBNInPhoneFileUtil::donwloadedModelsBuildingIds() const { return namesIn(buildingsPath()); }

std::optional<std::string> OBNInPhoneFileUtil::modelPathForBuilding(const OBNIndoorBuilding& building) const {
    return pathForBuilding(building.identifier.text(), false);
}

std::vector<std::string> OBNInPhoneFileUtil::modelFloorsPathsForBuilding(const OBNIndoorBuilding& building) const {
    return modelFloorsPathsForBuildingIdentifier(building.identifier.text());
}

std::vector<std::string> OBNInPhoneFileUtil::modelFloorsPathsForBuildingIdentifier(
    const std::string& buildingIdentifier) const {
    auto text = readModelFile(buildingIdentifier, "floorInfo.txt");
    if (!text) return {};
    std::vector<std::string> names;
    for (const auto& line : split(*text, '\n')) {
        // Exactly one colon is required: "3:Ground" gives the folder "3", while blank lines and
        // "a:b:c" are skipped.
        auto parts = split(line, ':');
        // The name comes from a downloaded file: it must stay one folder inside the model.
        if (parts.size() == 2 && WKRIsSafeFileName(parts[0])) names.push_back(parts[0]);
    }
    std::sort(names.begin(), names.end(), naturalLess);
    // The path has a value here, because readModelFile would have returned nothing for an
    // identifier without one.
    const std::string model = *pathForBuilding(buildingIdentifier, false);
    std::vector<std::string> paths;
    for (const auto& name : names) paths.push_back(model + name + "/");
    return paths;
}

// White space goes before the split, even inside an identifier, so "a1, b2,\n" becomes "a1,b2,"
// and gives "a1" and "b2"; the empty part after the last comma is dropped. Order and duplicates
// stay as in the file.
std::vector<std::string> OBNInPhoneFileUtil::parseBLEApsFromModelWithBuildingIdentifier(
    const std::string& buildingIdentifier) const {
    auto text = readModelFile(buildingIdentifier, "ble_AP.data");
    if (!text) return {};
    std::string compact;
    for (char c : *text) {
        if (!std::isspace(static_cast<unsigned char>(c))) compact.push_back(c);
    }
    std::vector<std::string> identifiers;
    for (auto& part : split(compact, ',')) {
        if (!part.empty()) identifiers.push_back(std::move(part));
    }
    return identifiers;
}

// The name is appended unchecked, so callers pass fixed file names, not text taken from a
// download.
std::optional<std::string> OBNInPhoneFileUtil::readModelFile(const std::string& buildingIdentifier,
                                                             const std::string& name) const {
    auto folder = pathForBuilding(buildingIdentifier, false);
    if (!folder) return std::nullopt;
    auto bytes = platform::files::readContents(*folder + name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}
