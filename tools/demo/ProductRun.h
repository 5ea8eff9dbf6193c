#pragma once
// The whole product headless on virtual time: the sample airport and its first terminal served on
// loopback, the process's module started as a host starts it, the map screen in a window loading and
// drawing the airport, and a raw-sensor walk along a lifts-only route from the terminal's entrance
// to a gate, positioned by the kit and handed to the module's location service. Once indoors the
// traveller turns on the reduced-mobility option, finds the gate in the search, opens the route
// preview from the gate's card and starts guidance; the navigation screen shows and speaks the
// instructions into guidance.wav as the walk goes on, up to the arrival. The host's position
// dictionary is printed once a second, the window and the map drawn to PNG files at each step, and
// a summary closes the run.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

struct ProductRunOptions {
    std::filesystem::path out;            // where the run's files go
    std::uint32_t walkSeconds = 150;      // enough to reach the gate and stand there a while
    std::optional<std::string> language;  // the traveller's language; none: the preferred languages
};

// Returns the process's exit status.
int runProduct(std::ostream& out, const ProductRunOptions& options);
