// Serves the kit cloud fixture and the airport read API on loopback, each on its own port, until
// interrupted.
//   fixture-server [--port N] [--read-api-port N]
//                  [--model-folder DIR [--nested-model] | --small | --serve-model DIR --geography FILE]
// By default it generates the small sample building into DIR (a temporary folder when not
// given) and serves it; --nested-model packs each floor folder of its model archive as an
// archive of its own; --small serves the hand-made protocol dataset instead; --serve-model serves
// any model folder as it is, with the building's geography (outline, floors, beacons) from FILE.
// The read API serves the sample airport and a second airport, generated beside DIR.
// Accepted credentials come from PALVEXA_FIXTURE_EMAIL / PALVEXA_FIXTURE_API_KEY when set, and
// the device-token secret of the read API from PALVEXA_READ_API_SECRET.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

#include "FixtureServer.h"
#include "ModelFolderDataset.h"
#include "ReadApiFixtureServer.h"
#include "SampleAirport.h"
#include "SampleBuildingDataset.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }
}  // namespace

int main(int argc, char** argv) {
    fixture::FixtureServer::Options options;
    readapi::ReadApiFixtureServer::Options readApi;
    bool small = false;
    auto layout = fixture::ModelArchiveLayout::flat;
    std::string modelFolder = (std::filesystem::temp_directory_path() / "palvexa-fixture-sample-building").string();
    std::string servedModel;
    std::string geography;
    bool understood = true;
    for (int i = 1; i < argc && understood; ++i) {
        std::string flag = argv[i];
        if (flag == "--small") {
            small = true;
        } else if (flag == "--nested-model") {
            layout = fixture::ModelArchiveLayout::nestedFloors;
        } else if (flag == "--port" && i + 1 < argc) {
            options.port = std::atoi(argv[++i]);
        } else if (flag == "--read-api-port" && i + 1 < argc) {
            readApi.port = std::atoi(argv[++i]);
        } else if (flag == "--model-folder" && i + 1 < argc) {
            modelFolder = argv[++i];
        } else if (flag == "--serve-model" && i + 1 < argc) {
            servedModel = argv[++i];
        } else if (flag == "--geography" && i + 1 < argc) {
            geography = argv[++i];
        } else {
            understood = false;
        }
    }
    if (!understood || servedModel.empty() != geography.empty() || (!servedModel.empty() && small)) {
        std::cerr << "usage: fixture-server [--port N] [--read-api-port N]\n"
                     "         [--model-folder DIR [--nested-model] | --small | --serve-model DIR --geography FILE]\n";
        return 2;
    }
    if (const char* email = std::getenv("PALVEXA_FIXTURE_EMAIL")) options.account.email = email;
    if (const char* key = std::getenv("PALVEXA_FIXTURE_API_KEY")) options.account.apiKey = key;
    if (const char* secret = std::getenv("PALVEXA_READ_API_SECRET")) readApi.tokenSecret = secret;
    const std::filesystem::path airports =
        std::filesystem::path(modelFolder).parent_path() / "palvexa-fixture-airports";
    writeSampleAirport((airports / "TEST").string(), SampleAirportOptions::standard());
    writeSampleAirport((airports / "SCND").string(), SampleAirportOptions::second());
    readApi.dataset = readapi::ReadApiDataset::fromFolders({airports / "TEST", airports / "SCND"});
    if (!servedModel.empty()) {
        try {
            options.dataset = fixture::makeModelFolderDataset(servedModel, fixture::readGeography(geography));
        } catch (const std::exception& error) {
            std::cerr << "fixture-server: " << error.what() << "\n";
            return 1;
        }
    } else if (!small) {
        options.dataset = fixture::makeSampleBuildingDataset(
            writeSampleBuilding(modelFolder, SampleBuildingOptions::small()), layout);
    }

    fixture::FixtureServer server(std::move(options));
    server.start();
    readapi::ReadApiFixtureServer readApiServer(std::move(readApi));
    readApiServer.start();
    std::cout << "kit cloud fixture at " << server.baseUrl() << std::endl;
    std::cout << "read API fixture at " << readApiServer.baseUrl() << std::endl;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested) pause();
    readApiServer.stop();
    server.stop();
    return 0;
}
