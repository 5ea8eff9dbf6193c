#pragma once

#include <cstdint>
#include <random>
#include <vector>

using FuzzInput = std::vector<std::uint8_t>;

// A few random byte-level changes to `input`: flipped or replaced bytes, values at integer edges,
// cuts, insertions, and pieces of the input itself or of another entry of `pool` spliced in (which
// helps text formats, whose tokens a single byte rarely makes).
FuzzInput mutate(FuzzInput input, const std::vector<FuzzInput>& pool, std::mt19937_64& random);
