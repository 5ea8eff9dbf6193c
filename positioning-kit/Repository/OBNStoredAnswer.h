#pragma once
// One cloud answer as the repository keeps it on disk (a resource kind and its cache options):
// the repository's one shape of "read the stored answer, or fetch it and save it".
#include <any>
#include <memory>
#include <optional>

#include "Repository/OBNFileManager.h"

class OBNStoredAnswer {
public:
    OBNStoredAnswer(std::shared_ptr<OBNFileManager> files, int resource, OBNOptions cacheOptions = {})
        : files_(std::move(files)), resource_(resource), cacheOptions_(std::move(cacheOptions)) {}

    // The disk answers: a fresh stored answer, and request options that do not force the cloud.
    bool answers(const OBNOptions& requestOptions) const;
    // When the disk answers and a read can start, reads it on the cache queue (the completion runs
    // on the main queue) and answers true; false when the caller asks the network instead.
    bool read(const OBNOptions& requestOptions, OBNCacheCompletion completion) const;
    // Reads it at once, on the caller's thread; `error` tells a stored answer that does not read.
    std::any restore(platform::Error* error) const;
    // Stores a network answer. When it cannot be stored (or there is none), `failureLine`, if
    // given, goes to the console.
    bool save(const WKRData& data, const char* failureLine = nullptr) const;
    bool save(const std::optional<WKRData>& data, const char* failureLine = nullptr) const;

private:
    std::shared_ptr<OBNFileManager> files_;
    int resource_;
    OBNOptions cacheOptions_;
};
