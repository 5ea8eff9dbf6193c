#pragma once
// The standard sample airport, written once per test program and removed when it ends, and the
// read API as a closed port while a test opens it.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Common/ReadApiSettings.h"
#include "SampleAirport.h"

namespace palvexa {

inline const SampleAirport& writtenAirport() {
    struct Written {
        std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("palvexa-sample-airport-" + std::to_string(::getpid()));
        SampleAirport airport = writeSampleAirport(root.string(), SampleAirportOptions::standard());
        ~Written() { std::filesystem::remove_all(root); }
    };
    static const Written written;
    return written.airport;
}

// Opening an airport refreshes its waiting times from the read API: while this lives, the read API
// is a closed loopback port, which answers at once, so no request lingers in the shared session.
class ClosedReadApi {
public:
    ClosedReadApi() {
        auto settings = before_;
        for (auto* environment : {&settings.production, &settings.staging, &settings.development})
            environment->baseAddress = "https://127.0.0.1:9/api";
        ReadApiSettings::use(settings);
    }
    ~ClosedReadApi() { ReadApiSettings::use(before_); }
    ClosedReadApi(const ClosedReadApi&) = delete;
    ClosedReadApi& operator=(const ClosedReadApi&) = delete;

private:
    ReadApiSettings before_ = ReadApiSettings::current();
};

}  // namespace palvexa
