#pragma once
// The files of one recorded run: the current pair of recordings (sent envelopes and engine answers),
// their packing into archives per building, the metadata file, and the uploads. Each run writes into
// its own folder of the temporary folder, so an archive only ever holds files of one run and one
// building.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Model/OBNDate.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Files.h"

class OBNInternalCommunicationManager;

class OBNLoggerSimHandler {
public:
    using Success = std::function<void()>;
    using Failure = std::function<void(const platform::Error&)>;

    OBNLoggerSimHandler(OBNDate sessionDate, const std::string& buildingID,
                        std::shared_ptr<OBNInternalCommunicationManager> uploads);

    // Opening the next pair: counter and names, paths, empty files, handles.
    void setNextSessionFilenames();
    void setNextSessionFilePaths();
    bool createNextSessionSimFiles();
    bool setNextSessionFileHandlers();
    void writeToSimFileWithData(const std::string& bytes);
    void writeToLocFileWithData(const std::string& bytes);
    void closeSimFiles();

    // Packs the recordings of this run and those left by earlier runs, each into its own
    // building's folder, and removes the packed recordings.
    void compressSimFilesForUploading();
    std::vector<std::filesystem::path> getSimFilePathsPendingToUpload(const std::filesystem::path& runFolder) const;
    bool zipSimFiles(const std::vector<std::filesystem::path>& files, const std::filesystem::path& archive);
    void deleteSimsFilesFromTempLogsDirectory(const std::vector<std::filesystem::path>& files);

    std::vector<std::filesystem::path> getZipPathsToUpload() const;
    void uploadZipAtPath(const std::filesystem::path& path);

    void uploadMetadataWithJson(const std::optional<nlohmann::json>& metadata, Success success, Failure failure);
    void uploadMetadataFromFileWithSuccess(Success success, Failure failure);
    bool writeMetadataToFileWithJson(const nlohmann::json& metadata);
    void assignMetadataFilePath();
    bool hasMetadataFile() const;
    void deleteMetadataFile();

    std::string generateFilenameWithDeviceID(const std::string& deviceID, OBNDate creationDate, bool isSimFile) const;
    // The building an archive belongs to: the name of the folder holding it.
    static std::string getBuildingFromPath(const std::filesystem::path& path);
    // "yyyyMMdd-HHmmss" in the device's time zone.
    static std::string convertDateToFormattedString(OBNDate date);

    // This run's folder inside the temporary folder.
    std::filesystem::path runFolder() const;

    std::string deviceID;
    std::string buildingID;
    OBNDate currentSessionDate;
    std::int32_t loggedFilesCounter = 0;
    std::string simFileName, locFileName;
    std::filesystem::path simFilePath, locFilePath, zipFilePath, metadataFilePath;

private:
    std::int64_t sessionSeconds() const;
    void packRunFolder(const std::filesystem::path& folder, const std::string& building,
                       const std::string& archiveName);

    std::optional<platform::files::AppendingFile> simFileHandler_;
    std::optional<platform::files::AppendingFile> locFileHandler_;
    std::shared_ptr<OBNInternalCommunicationManager> uploads_;
};
