#pragma once
// The on-device store of positioning models: a downloaded archive (and the archives nested in
// it) is unpacked and checked in a temporary folder and only then replaces the building's model
// folder, with the model's generation date in "generation.txt". Also the paths the engine and
// the building detector read: the model folder, its floor folders, its access points and the
// access-point database.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ZipArchive.h"

class OBNIndoorBuilding;

class OBNInPhoneFileUtil {
public:
    static std::filesystem::path pathToLibrary();  // made on first use
    static std::filesystem::path tmpPath();        // <library>/tmp
    static std::filesystem::path buildingsPath();  // <library>/buildings
    static std::filesystem::path pathToApsDatabase();
    // A building identifier as the store names it: a whole decimal number printed back ("012" is
    // "12"); nothing for any other text, so no identifier can name a path of its own.
    static std::optional<std::string> buildingNumber(const std::string& buildingIdentifier);
    // The model folder (or the temporary one), ending in "/".
    static std::optional<std::string> pathForBuilding(const std::string& buildingIdentifier, bool temporal);

    // Replaces the building's model with the archive file, unpacked straight from it; YES only when
    // the new model is in place. On NO the model stored before, if any, is still there, untouched.
    // The archive file stays where it is.
    bool processDownloadedModelWithBuildingIdentifier(const std::string& buildingIdentifier,
                                                      const std::filesystem::path& archive,
                                                      const std::optional<std::string>& generationDate);

    bool shouldUpdateModelWithBuildingId(const std::string& buildingIdentifier,
                                         const std::optional<std::string>& generationDate) const;
    // "generation.txt" without its "generationDate:" prefix; empty when missing.
    std::string getLastUpdateDateFromModelInCacheWithBuildingIdentifier(const std::string& buildingIdentifier) const;
    bool existModelForBuilding(const OBNIndoorBuilding& building) const;
    bool existModelForBuildingIdentifier(const std::string& buildingIdentifier) const;
    std::vector<std::string> donwloadedModelsBuildingIds() const;

    std::optional<std::string> modelPathForBuilding(const OBNIndoorBuilding& building) const;
    // The floor folders named in "floorInfo.txt", in ascending order of their numbers.
    std::vector<std::string> modelFloorsPathsForBuilding(const OBNIndoorBuilding& building) const;
    std::vector<std::string> modelFloorsPathsForBuildingIdentifier(const std::string& buildingIdentifier) const;
    std::vector<std::string> parseBLEApsFromModelWithBuildingIdentifier(const std::string& buildingIdentifier) const;

    // One archive and everything nested in it unpack within these together.
    platform::zip::ExtractLimits unpackLimits;

private:
    std::optional<std::string> readModelFile(const std::string& buildingIdentifier, const std::string& name) const;
};
