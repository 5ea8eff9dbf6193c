#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/model/SignalGrid.h"

// Reader of one radio map file ("mu.wifi", "mu.ble"): a 32-byte header, then one
// record per transmitter with its expected levels as a sparse grid.
class RadioMapFile {
public:
    // Reads the whole file. A missing file, or a header other than -1, 2, 2, is not
    // valid. Throws ModelLoadError when a valid file is truncated or inconsistent.
    explicit RadioMapFile(const std::string& path);
    RadioMapFile(std::span<const std::uint8_t> bytes, const std::string& label);

    bool isValid() const { return valid_; }
    float cellSize() const { return cellSize_; }
    float spread() const { return spread_; }
    std::int16_t rows() const { return rows_; }
    std::int16_t columns() const { return columns_; }
    // One entry per record, same order.
    const std::vector<std::uint64_t>& identifiers() const { return identifiers_; }
    const std::vector<SignalGrid>& grids() const { return grids_; }
    // Hands the grids over without a copy; grids() is empty afterwards.
    std::vector<SignalGrid> takeGrids() { return std::move(grids_); }

private:
    void parse(std::span<const std::uint8_t> bytes, const std::string& label);

    bool valid_ = false;
    float cellSize_ = 0.0f;
    float spread_ = 0.0f;
    std::int16_t rows_ = 0;
    std::int16_t columns_ = 0;
    std::vector<std::uint64_t> identifiers_;
    std::vector<SignalGrid> grids_;
};
