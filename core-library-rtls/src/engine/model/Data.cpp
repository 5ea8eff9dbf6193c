/*
 * Keeps a table as one flat vector, column after column, in bytes or in doubles. Both cell types
 * turn a row and column into a vector index through the shared bounds check, so a position outside
 * the table throws before a cell is read or written.
 */
#include "engine/model/Data.h"

#include <cmath>
#include <stdexcept>

#include "engine/model/NumericConversions.h"

Data::Data(std::vector<std::string> variableNames, std::uint64_t rowCount, std::uint64_t columnCount)
    : variableNames_(std::move(variableNames)), rowCount_(rowCount), columnCount_(columnCount) {}

std::uint64_t Data::cellPosition(std::uint64_t row, std::uint64_t column) const {
    if (row >= rowCount_ || column >= columnCount_) {
        throw std::out_of_range("cell (" + std::to_string(row) + ", " + std::to_string(column) +
                                ") lies outside a table of " + std::to_string(rowCount_) + " x " +
                                std::to_string(columnCount_));
    }
    // In a table of 4 rows, row 1 of column 2 sits at 2 * 4 + 1 = 9.
    return column * rowCount_ + row;
}

DataChar::DataChar(std::vector<std::string> variableNames, std::uint64_t rowCount, std::uint64_t columnCount)
    : Data(std::move(variableNames), rowCount, columnCount) {
    DataChar::allocateCells();
}

double DataChar::get(std::uint64_t row, std::uint64_t column) const { return cells_[cellPosition(row, column)]; }

void DataChar::allocateCells() { cells_.resize(rowCount() * columnCount()); }

// Takes the column before the row, the reverse of get; swapped arguments compile without a
// warning.
void DataChar::set(std::uint64_t column, std::uint64_t row, double value, bool& error) {
    const std::uint64_t position = cellPosition(row, column);
    // The largest value that passes is 254. A flagged value is still stored below, so callers must
    // look at the flag.
    if (std::isnan(value) || value < 0.0 || value >= 255.0 || std::trunc(value) != value) {
        error = true;
    }
    // The low byte wraps: -1 is stored as 255 and 300 as 44.
    cells_[position] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(saturatingCast<std::int32_t>(value)));
}

DataDouble::DataDouble() : Data({}, 0, 0) {}

DataDouble::DataDouble(std::vector<std::string> variableNames, std::uint64_t rowCount, std::uint64_t columnCount)
    : Data(std::move(variableNames), rowCount, columnCount) {
    DataDouble::allocateCells();
}

double DataDouble::get(std::uint64_t row, std::uint64_t column) const { return cells_[cellPosition(row, column)]; }

void DataDouble::allocateCells() { cells_.resize(rowCount() * columnCount()); }

void DataDouble::set(std::uint64_t column, std::uint64_t row, double value, bool&) {
    cells_[cellPosition(row, column)] = value;
}
