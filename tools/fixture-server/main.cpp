// Serves the kit cloud fixture on loopback until interrupted.
//   fixture-server [--port N]
// Credentials come from PALVEXA_FIXTURE_EMAIL / PALVEXA_FIXTURE_API_KEY when set.
#include "FixtureServer.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }
}  // namespace

int main(int argc, char** argv) {
    fixture::FixtureServer::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--port") {
            options.port = std::atoi(argv[i + 1]);
        } else {
            std::cerr << "unknown option " << flag << "\n";
            return 2;
        }
    }
    if (const char* email = std::getenv("PALVEXA_FIXTURE_EMAIL")) options.account.email = email;
    if (const char* key = std::getenv("PALVEXA_FIXTURE_API_KEY")) options.account.apiKey = key;

    fixture::FixtureServer server(std::move(options));
    server.start();
    std::cout << "kit cloud fixture at " << server.baseUrl() << std::endl;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested) pause();
    server.stop();
    return 0;
}
