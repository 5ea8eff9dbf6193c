// Serves the kit cloud fixture and the airport read API on loopback, each on its own port, until
// interrupted.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

#include "CommandLine.h"
#include "FixtureServer.h"
#include "ModelFolderDataset.h"
#include "ReadApiFixtureServer.h"
#include "SampleAirport.h"
#include "SampleBuildingDataset.h"

namespace {

// Reads the flags into two option structs, fills in credentials from the environment and a dataset
// for each server, then runs both servers until a signal sets a flag. The command line is judged
// in full before anything is written, so a refused one leaves no folders behind. The sample
// airports are written on the way to every start, while the kit cloud's dataset comes from a
// served folder or the generated building, or is left as its options hold it. The main thread only
// waits while the servers run, and it stops them itself once the flag is seen.
constexpr const char* kUsage =
    "usage: fixture-server [--port N] [--read-api-port N]\n"
    "         [--model-folder DIR [--nested-model] | --small | --serve-model DIR --geography FILE]\n"
    "Serves the kit cloud's fixture and the airport read API on loopback, each on its own port, until\n"
    "interrupted; prints both addresses. The read API serves the sample airport and a second one,\n"
    "generated beside the model folder.\n"
    "  --port N                the kit cloud's port (default: a free one)\n"
    "  --read-api-port N       the read API's port (default: a free one)\n"
    "  --model-folder DIR      generate the small sample building into DIR and serve it (default: a\n"
    "                          fresh folder under the temporary folder)\n"
    "  --nested-model          pack each floor folder of the model archive as an archive of its own\n"
    "  --small                 serve the hand-made protocol dataset instead\n"
    "  --serve-model DIR       serve any model folder as it is, with the building's geography (outline,\n"
    "  --geography FILE        floors, beacons) from FILE\n"
    "  -h, --help              this text\n"
    "environment: PALVEXA_FIXTURE_EMAIL, PALVEXA_FIXTURE_API_KEY (accepted credentials),\n"
    "             PALVEXA_READ_API_SECRET (the read API's device-token secret)\n"
    "example: fixture-server --port 8080 --read-api-port 8081\n";

// The one kind of object a signal handler may portably write; volatile makes the waiting loop read
// it afresh on each turn.
volatile std::sig_atomic_t stopRequested = 0;
// Does no more than set the flag: stopping servers is not allowed inside a signal handler, so main
// does it after the wait.
void onSignal(int) { stopRequested = 1; }
}  // namespace

int main(int argc, char** argv) {
    if (command_line::answeredHelp(argc, argv, kUsage)) return 0;
    fixture::FixtureServer::Options options;
    readapi::ReadApiFixtureServer::Options readApi;
    bool small = false;
    // Read only where the sample building is generated; the other datasets take no layout.
    auto layout = fixture::ModelArchiveLayout::flat;
    // A folder of this process's own: two servers at once never write one sample.
    std::string modelFolder =
        (std::filesystem::temp_directory_path() / ("palvexa-fixture-" + std::to_string(::getpid())) / "sample-building")
            .string();
    std::string servedModel;
    std::string geography;
    std::string notUnderstood;
    // Ends at the first argument that is not understood, so that one is the one reported.
    for (int i = 1; i < argc && notUnderstood.empty(); ++i) {
        std::string flag = argv[i];
        if (flag == "--small") {
            small = true;
        } else if (flag == "--nested-model") {
            layout = fixture::ModelArchiveLayout::nestedFloors;
        } else if (flag == "--port" && i + 1 < argc) {
            // The increment takes the value out of the loop, so it is never looked at as a flag
            // itself.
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
            // A flag that takes a value gets here only as the last argument, because its own
            // branch needs a following one: a closing "--port" gives "missing value for --port",
            // while "--prot" gives "unknown option: --prot".
            const bool takesValue = flag == "--port" || flag == "--read-api-port" || flag == "--model-folder" ||
                                    flag == "--serve-model" || flag == "--geography";
            notUnderstood = (takesValue ? "missing value for " : "unknown option: ") + flag;
        }
    }
    if (!notUnderstood.empty()) return command_line::refuse("fixture-server", notUnderstood, kUsage);
    // The two tests differ exactly when one of the pair was given without the other; both or
    // neither pass.
    if (servedModel.empty() != geography.empty())
        return command_line::refuse("fixture-server", "--serve-model and --geography go together", kUsage);
    // Refused here because the served folder is tested first below, and --small would be dropped
    // without a word.
    if (!servedModel.empty() && small)
        return command_line::refuse("fixture-server", "--serve-model and --small exclude each other", kUsage);
    // An unset variable gives null and leaves the option's own default in place.
    if (const char* email = std::getenv("PALVEXA_FIXTURE_EMAIL")) options.account.email = email;
    if (const char* key = std::getenv("PALVEXA_FIXTURE_API_KEY")) options.account.apiKey = key;
    if (const char* secret = std::getenv("PALVEXA_READ_API_SECRET")) readApi.tokenSecret = secret;
    // A sibling of the model folder: with --model-folder /tmp/kit/model the airports go to
    // /tmp/kit/palvexa-fixture-airports.
    const std::filesystem::path airports =
        std::filesystem::path(modelFolder).parent_path() / "palvexa-fixture-airports";
    // Both folders are written before fromFolders is pointed at them.
    writeSampleAirport((airports / "TEST").string(), SampleAirportOptions::standard());
    writeSampleAirport((airports / "SCND").string(), SampleAirportOptions::second());
    readApi.dataset = readapi::ReadApiDataset::fromFolders({airports / "TEST", airports / "SCND"});
    if (!servedModel.empty()) {
        try {
            // Both files come from the user, so a failure in reading either becomes one line on
            // standard error and exit code 1.
            options.dataset = fixture::makeModelFolderDataset(servedModel, fixture::readGeography(geography));
        } catch (const std::exception& error) {
            std::cerr << "fixture-server: " << error.what() << "\n";
            return 1;
        }
    } else if (!small) {
        // Skipped under --small, which leaves options.dataset untouched.
        options.dataset = fixture::makeSampleBuildingDataset(
            writeSampleBuilding(modelFolder, SampleBuildingOptions::small()), layout);
    }

    // The options are moved from here on and must not be read again.
    fixture::FixtureServer server(std::move(options));
    server.start();
    readapi::ReadApiFixtureServer readApiServer(std::move(readApi));
    readApiServer.start();
    // Printed after both starts, and flushed by endl so that a script reading through a pipe gets
    // the address while the servers run.
    std::cout << "kit cloud fixture at " << server.baseUrl() << std::endl;
    std::cout << "read API fixture at " << readApiServer.baseUrl() << std::endl;
    // Until this point an interrupt ends the process in the default way; from here on it goes
    // through the two stops below.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested) pause();
    readApiServer.stop();
    server.stop();
    return 0;
}
