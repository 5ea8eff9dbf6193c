/*
 * Each call goes to the shared file manager with the resource kind and cache options fixed at
 * construction, so checking, reading and saving all concern the same stored entry.
 */
#include "Repository/OBNStoredAnswer.h"

#include "DebugTool/OBNConsole.h"

bool OBNStoredAnswer::answers(const OBNOptions& requestOptions) const {
    return files_->answersFromDisk(resource_, cacheOptions_, requestOptions);
}

// The check comes first: when the request options force the cloud, no fetch starts and the
// completion is dropped uncalled.
bool OBNStoredAnswer::read(const OBNOptions& requestOptions, OBNCacheCompletion completion) const {
    return answers(requestOptions) &&
           files_->fetchDataForResource(resource_, cacheOptions_, nullptr, std::nullopt, std::move(completion));
}

std::any OBNStoredAnswer::restore(platform::Error* error) const {
    return files_->restoreDataForResource(resource_, cacheOptions_, error);
}

bool OBNStoredAnswer::save(const WKRData& data, const char* failureLine) const {
    const bool saved = files_->saveData(data, resource_, cacheOptions_);
    if (!saved && failureLine) OBNConsole::write(failureLine);
    return saved;
}

// A missing answer leaves the disk untouched and is reported with the same line as a failed save.
bool OBNStoredAnswer::save(const std::optional<WKRData>& data, const char* failureLine) const {
    if (data) return save(*data, failureLine);
    if (failureLine) OBNConsole::write(failureLine);
    return false;
}
