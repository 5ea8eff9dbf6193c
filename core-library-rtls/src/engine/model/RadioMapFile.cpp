/*
 * Parses a radio map from bytes, whether read from a path or handed in directly. The header fixes
 * the grid size that all records share, and records then follow until the bytes run out. Each
 * record's row starts and column indices are checked before its grid is stored, so users of the
 * grids can index by them. The object becomes valid only after the last record has passed.
 */
#include "engine/model/RadioMapFile.h"

#include <cmath>

#include "engine/model/ByteReader.h"
#include "engine/model/FloorGrid.h"
#include "engine/model/ModelFileAccess.h"
#include "engine/model/NumericConversions.h"

namespace {

constexpr std::uint64_t kHeaderBytes = 32;

// Grid sizes are kept in 16 bits; the stored 32-bit value must agree with them.
std::int16_t gridSide(const ByteReader& reader, std::int32_t stored, const char* field) {
    const std::int16_t side = lowSigned16(stored);
    // Both tests are needed: 40000 turns negative in 16 bits, while 65537 becomes 1 and is caught
    // by the comparison with the stored value.
    if (side < 0 || side != stored) {
        reader.fail(std::string(field) + " " + std::to_string(stored) + " is outside 0..32767");
    }
    return side;
}

}  // namespace

RadioMapFile::RadioMapFile(const std::string& path) {
    if (const auto bytes = readFileBytes(path)) {
        parse(*bytes, path);
    }
}

RadioMapFile::RadioMapFile(std::span<const std::uint8_t> bytes, const std::string& label) { parse(bytes, label); }

void RadioMapFile::parse(std::span<const std::uint8_t> bytes, const std::string& label) {
    ByteReader reader(bytes, label);
    // The length is checked before the magic, so a file under 32 bytes throws even if it is of
    // another kind.
    if (bytes.size() < kHeaderBytes) {
        reader.fail("truncated header (" + std::to_string(bytes.size()) + " of 32 bytes)");
    }
    const auto magic = reader.read<std::int32_t>("magic");
    const auto format = reader.read<std::int32_t>("format");
    const auto layout = reader.read<std::int32_t>("layout");
    if (magic != -1 || format != 2 || layout != 2) {
        return;  // another kind of file: treated as absent
    }
    reader.skip(4, "reserved");
    rows_ = gridSide(reader, reader.read<std::int32_t>("rows"), "rows");
    columns_ = gridSide(reader, reader.read<std::int32_t>("columns"), "columns");
    // Every thread's likelihood maps are allocated at this size for each floor.
    if (std::int64_t{rows_} * columns_ > kMaxGridCells) {
        reader.fail("grid of " + std::to_string(rows_) + " x " + std::to_string(columns_) + " cells is too large");
    }
    cellSize_ = reader.read<float>("cell size");
    spread_ = reader.read<float>("spread");
    if (!std::isfinite(cellSize_) || cellSize_ <= 0.0f) {
        reader.fail("cell size " + std::to_string(cellSize_) + " is not a positive length");
    }

    while (!reader.atEnd()) {
        const auto identifier = reader.read<std::uint64_t>("transmitter identifier");
        const auto storedCount = reader.read<std::int16_t>("stored cell count");
        if (storedCount < 0) {
            reader.fail("negative stored cell count " + std::to_string(storedCount));
        }
        SignalGrid grid;
        grid.rows = rows_;
        grid.columns = columns_;
        reader.readArray<std::uint8_t>(grid.levels, storedCount, "levels");
        reader.readArray<std::int16_t>(grid.columnIndices, storedCount, "column indices");
        reader.readArray<std::int16_t>(grid.rowStarts, rows_, "row starts");
        // The extra entry closes the last row, so row r always spans rowStarts[r] up to
        // rowStarts[r + 1]. With 5 cells and starts 0, 2, 2 the list becomes 0, 2, 2, 5: row 1 is
        // empty and row 2 holds cells 2 to 4.
        grid.rowStarts.push_back(storedCount);
        for (std::int16_t row = 0; row < rows_; ++row) {
            // Comparing neighbours is enough: starts that never decrease and end at the cell count
            // all lie within the stored cells.
            if (grid.rowStarts[row] < 0 || grid.rowStarts[row] > grid.rowStarts[row + 1]) {
                reader.fail("transmitter " + std::to_string(identifier) + " row " + std::to_string(row) +
                            " starts at " + std::to_string(grid.rowStarts[row]) + ", outside its stored cells");
            }
        }
        for (const std::int16_t column : grid.columnIndices) {
            if (column < 0 || column >= columns_) {
                reader.fail("transmitter " + std::to_string(identifier) + " column index " + std::to_string(column) +
                            " lies outside the grid's " + std::to_string(columns_) + " columns");
            }
        }
        // Both lists grow together, after the checks, so an index into one fits the other.
        identifiers_.push_back(identifier);
        grids_.push_back(std::move(grid));
    }
    valid_ = true;
}
