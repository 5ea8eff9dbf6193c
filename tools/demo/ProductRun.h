#pragma once
// The whole product headless on virtual time: the sample airport and its first terminal served on
// loopback, the process's module started as a host starts it, the airport downloaded and opened, and
// a raw-sensor walk through the terminal positioned by the kit and handed to the module's location
// service, whose host position dictionary is printed once a second.
#include <cstdint>
#include <filesystem>
#include <ostream>

struct ProductRunOptions {
    std::filesystem::path out;  // where the run's files go
    std::uint32_t walkSeconds = 300;
};

// Returns the process's exit status.
int runProduct(std::ostream& out, const ProductRunOptions& options);
