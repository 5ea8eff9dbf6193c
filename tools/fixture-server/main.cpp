// Serves the kit cloud fixture on loopback until interrupted.
//   fixture-server [--port N] [--model-folder DIR [--nested-model] | --small]
// By default it generates the small sample building into DIR (a temporary folder when not
// given) and serves it; --nested-model packs each floor folder of its model archive as an
// archive of its own; --small serves the hand-made protocol dataset instead.
// Accepted credentials come from PALVEXA_FIXTURE_EMAIL / PALVEXA_FIXTURE_API_KEY when set.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

#include "FixtureServer.h"
#include "SampleBuildingDataset.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }
}  // namespace

int main(int argc, char** argv) {
    fixture::FixtureServer::Options options;
    bool small = false;
    auto layout = fixture::ModelArchiveLayout::flat;
    std::string modelFolder = (std::filesystem::temp_directory_path() / "palvexa-fixture-sample-building").string();
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--small") {
            small = true;
        } else if (flag == "--nested-model") {
            layout = fixture::ModelArchiveLayout::nestedFloors;
        } else if (flag == "--port" && i + 1 < argc) {
            options.port = std::atoi(argv[++i]);
        } else if (flag == "--model-folder" && i + 1 < argc) {
            modelFolder = argv[++i];
        } else {
            std::cerr << "usage: fixture-server [--port N] [--model-folder DIR [--nested-model] | --small]\n";
            return 2;
        }
    }
    if (const char* email = std::getenv("PALVEXA_FIXTURE_EMAIL")) options.account.email = email;
    if (const char* key = std::getenv("PALVEXA_FIXTURE_API_KEY")) options.account.apiKey = key;
    if (!small) {
        options.dataset = fixture::makeSampleBuildingDataset(
            writeSampleBuilding(modelFolder, SampleBuildingOptions::small()), layout);
    }

    fixture::FixtureServer server(std::move(options));
    server.start();
    std::cout << "kit cloud fixture at " << server.baseUrl() << std::endl;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested) pause();
    server.stop();
    return 0;
}
