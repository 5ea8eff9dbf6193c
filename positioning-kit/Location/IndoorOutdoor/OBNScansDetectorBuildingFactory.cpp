/*
 * Maps an API version to the downloader that fills the access-point database. The caller gets a
 * new downloader on each call and has to start it itself.
 */
#include "Location/IndoorOutdoor/OBNScansDetectorBuildingFactory.h"

#include "DebugTool/OBNConsole.h"
#include "Location/IndoorOutdoor/OBNScansDetectorDownloaderBuildingsApsMapping.h"
#include "Location/IndoorOutdoor/OBNScansDetectorDownloaderCompleteModel.h"

std::shared_ptr<OBNScansDetectorDownloaderInterface> OBNScansDetectorBuildingFactory::dowloaderForVersion(
    std::int64_t version, std::shared_ptr<OBNCommunicationManager> repository) {
    if (version == 1) return std::make_shared<OBNScansDetectorDownloaderCompleteModel>(std::move(repository));
    // Version 2 reaches the return below silently; other values, such as 0 or 3, are logged first
    // and get the same downloader.
    if (version != 2) {
        OBNConsole::write(
            "Orbena>>> Unknown value selected as api version. Scans detector downloader will be "
            "BuildingsApsMapping.");
    }
    return std::make_shared<OBNScansDetectorDownloaderBuildingsApsMapping>(std::move(repository));
}
