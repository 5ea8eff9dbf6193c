#pragma once

#include <cstdint>
#include <vector>

// Small valid model files, the starting points of the mutations.
std::vector<std::vector<std::uint8_t>> mapFileSeeds();
std::vector<std::vector<std::uint8_t>> radioMapSeeds();
std::vector<std::vector<std::uint8_t>> forestSeeds();
