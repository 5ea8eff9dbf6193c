#pragma once
// One answer of the kit cloud, as the REST queue hands it to its delegate.
#include <cstdint>
#include <memory>
#include <optional>

#include "NetworkRest/WKRTask.h"
#include "platform/network/DownloadedFile.h"

class WKRTaskResponse {
public:
    WKRTaskResponse(std::shared_ptr<WKRTask> task, std::int64_t statusCode, std::optional<WKRData> data,
                    WKRMapping mapping, std::optional<platform::Error> error)
        : task(std::move(task)),
          statusCode(statusCode),
          data(std::move(data)),
          mapping(std::move(mapping)),
          error(std::move(error)) {}

    std::shared_ptr<WKRTask> task;
    // The HTTP status; 0 without an HTTP answer; the error's code for a refusal by the queue.
    std::int64_t statusCode;
    std::optional<WKRData> data;  // nothing when no body came at all
    WKRMapping mapping;
    std::optional<platform::Error> error;
    // The body of a call answered into a file (model archives) in place of `data`.
    std::shared_ptr<const platform::DownloadedFile> file;
};
