#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The entry every fuzz target defines, as libFuzzer would call it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Valid inputs the driver mutates; each target defines its own.
std::vector<std::vector<std::uint8_t>> fuzzSeedInputs();
