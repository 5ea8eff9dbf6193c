#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A table of numbers with fixed rows and columns, stored column after column,
// that a forest's trees read their split variables from.
class Data {
public:
    Data(std::vector<std::string> variableNames, std::uint64_t rowCount, std::uint64_t columnCount);
    virtual ~Data() = default;

    // Throws std::out_of_range outside the table.
    virtual double get(std::uint64_t row, std::uint64_t column) const = 0;
    virtual void allocateCells() = 0;
    // Stores value at (row, column); `error` is set (never cleared) when the value
    // does not fit the cell type. Throws std::out_of_range outside the table.
    virtual void set(std::uint64_t column, std::uint64_t row, double value, bool& error) = 0;

    const std::vector<std::string>& variableNames() const { return variableNames_; }
    std::uint64_t rowCount() const { return rowCount_; }
    std::uint64_t columnCount() const { return columnCount_; }

protected:
    std::uint64_t cellPosition(std::uint64_t row, std::uint64_t column) const;

private:
    std::vector<std::string> variableNames_;
    std::uint64_t rowCount_ = 0;
    std::uint64_t columnCount_ = 0;
};

// Cells of unsigned bytes: the engine's forest input rows of signal levels.
class DataChar : public Data {
public:
    DataChar(std::vector<std::string> variableNames, std::uint64_t rowCount, std::uint64_t columnCount);

    double get(std::uint64_t row, std::uint64_t column) const override;
    void allocateCells() override;
    // Truncates toward zero (saturating at 32 bits) and keeps the low byte; flags
    // values below 0, at or above 255, not a number, or not whole.
    void set(std::uint64_t column, std::uint64_t row, double value, bool& error) override;

private:
    std::vector<std::uint8_t> cells_;
};

// Cells of doubles; set never flags.
class DataDouble : public Data {
public:
    DataDouble();
    DataDouble(std::vector<std::string> variableNames, std::uint64_t rowCount, std::uint64_t columnCount);

    double get(std::uint64_t row, std::uint64_t column) const override;
    void allocateCells() override;
    void set(std::uint64_t column, std::uint64_t row, double value, bool& error) override;

private:
    std::vector<double> cells_;
};
