#pragma once

#include <cstdint>
#include <vector>

// The expected signal level of one transmitter over one floor, as a compressed
// sparse row matrix: row r holds the stored cells rowStarts[r] .. rowStarts[r + 1] − 1.
// Row 0 is the top row, as in the floor grids. Cells not stored carry no expectation.
struct SignalGrid {
    std::int16_t rows = 0;
    std::int16_t columns = 0;
    std::vector<std::int16_t> rowStarts;      // rows + 1 entries; the last is the stored-cell count
    std::vector<std::uint8_t> levels;         // one per stored cell
    std::vector<std::int16_t> columnIndices;  // one per stored cell, ascending within a row
};
