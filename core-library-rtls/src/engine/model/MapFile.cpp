/*
 * Expands a compressed sparse row file into a dense floor grid. The constructor reads the bytes
 * once, and both read methods pass them to decode, which takes the header, cell values, column
 * indices and row starts in file order. Cells that the file does not list stay zero.
 */
#include "engine/model/MapFile.h"

#include <cmath>
#include <iostream>

#include "engine/model/ByteReader.h"
#include "engine/model/ModelFileAccess.h"

namespace {

constexpr float kMinCellSize = 0.001f;
constexpr float kMaxCellSize = 1000.0f;

}  // namespace

MapFile::MapFile(const std::string& path) : path_(path), bytes_(readFileBytes(path)) {}

void MapFile::readGrid(FloorGrid& grid) { grid = bytes_ ? decode(*bytes_, false, path_, nullptr) : FloorGrid(); }

// Without bytes the grid becomes empty and cellSize keeps the value the caller put in.
void MapFile::readGridWithCellSize(FloorGrid& grid, float& cellSize) {
    grid = bytes_ ? decode(*bytes_, true, path_, &cellSize) : FloorGrid();
}

FloorGrid MapFile::decode(std::span<const std::uint8_t> bytes, bool withCellSize, const std::string& label,
                          float* cellSize) {
    ByteReader reader(bytes, label);
    const auto rows = reader.read<std::int32_t>("rows");
    const auto columns = reader.read<std::int32_t>("columns");
    if (withCellSize) {
        // The range test below is written as a negated "inside" so that NaN fails it too.
        const auto storedCellSize = reader.read<float>("cell size");
        // A grid of cells under a millimetre would make every nearest-cell search endless.
        if (!(storedCellSize >= kMinCellSize && storedCellSize <= kMaxCellSize)) {
            reader.fail("cell size " + std::to_string(storedCellSize) + " m is outside 0.001 to 1000 m");
        }
        *cellSize = storedCellSize;
    }
    const auto storedCount = reader.read<std::int32_t>("stored cell count");
    if (rows < 0 || columns < 0 || storedCount < 0) {
        reader.fail("negative size in header (" + std::to_string(rows) + " x " + std::to_string(columns) + ", " +
                    std::to_string(storedCount) + " cells)");
    }
    // The product is taken in 64 bits, since 65536 x 65536 would overflow 32.
    if (std::int64_t{rows} * columns > kMaxGridCells) {
        reader.fail("grid of " + std::to_string(rows) + " x " + std::to_string(columns) + " cells is too large");
    }
    // This is only a notice: decoding goes on and yields an all-zero grid of the stated size.
    if (storedCount == 0) {
        std::cout << "Saving a mapfile without data points" << std::flush;
    }
    std::vector<std::uint8_t> values;
    std::vector<std::int32_t> columnIndices;
    std::vector<std::int32_t> rowStarts;
    reader.readArray<std::uint8_t>(values, storedCount, "cell values");
    reader.readArray<std::int32_t>(columnIndices, storedCount, "column indices");
    reader.readArray<std::int32_t>(rowStarts, rows, "row starts");

    FloorGrid grid = FloorGrid::Zero(rows, columns);
    for (std::int32_t row = 0; row < rows; ++row) {
        const std::int32_t begin = rowStarts[row];
        // The file holds one start per row and no closing entry, so the last row ends at the
        // stored count. With starts 0, 2, 2 and 5 stored cells, row 0 takes cells 0 and 1, row 1
        // takes none and row 2 takes cells 2 to 4.
        const std::int32_t end = row + 1 < rows ? rowStarts[row + 1] : storedCount;
        if (begin < 0 || begin > end || end > storedCount) {
            reader.fail("row " + std::to_string(row) + " starts at " + std::to_string(begin) +
                        ", outside the stored cells");
        }
        for (std::int32_t k = begin; k < end; ++k) {
            const std::int32_t column = columnIndices[k];
            if (column < 0 || column >= columns) {
                reader.fail("column index " + std::to_string(column) + " lies outside the grid's " +
                            std::to_string(columns) + " columns");
            }
            // If a row lists a column twice, the later value stays.
            grid(row, column) = values[k];
        }
    }
    return grid;
}
