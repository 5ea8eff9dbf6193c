/*
 * Serializes floor grids, radio maps and forests by filling a BinaryWriter field by field and
 * returning its bytes. Both grid formats are sparse: the kept values in row order, the column of
 * each, and for each row the position of its first value. The order and width of the writes are
 * the format itself, so they can change only together with the reader.
 */
#include "ModelFileWriters.h"

#include "BinaryWriter.h"

// The rows {0, 7}, {0, 0}, {5, 6} give values 7, 5, 6, columns 1, 0, 1 and row starts 0, 1, 1. An
// empty row shares its start with the next row, and the last row ends at the value count.
std::vector<std::uint8_t> encodeMapFile(const FloorGrid& grid, const float* cellSize) {
    std::vector<std::uint8_t> values;
    std::vector<std::int32_t> columns;
    std::vector<std::int32_t> rowStarts;
    for (Eigen::Index row = 0; row < grid.rows(); ++row) {
        rowStarts.push_back(static_cast<std::int32_t>(values.size()));
        for (Eigen::Index column = 0; column < grid.cols(); ++column) {
            if (grid(row, column) != 0) {
                values.push_back(grid(row, column));
                columns.push_back(static_cast<std::int32_t>(column));
            }
        }
    }
    BinaryWriter writer;
    writer.put<std::int32_t>(static_cast<std::int32_t>(grid.rows()));
    writer.put<std::int32_t>(static_cast<std::int32_t>(grid.cols()));
    // Null leaves the field out altogether rather than writing a zero.
    if (cellSize != nullptr) {
        writer.put<float>(*cellSize);
    }
    writer.put<std::int32_t>(static_cast<std::int32_t>(values.size()));
    writer.putAll<std::uint8_t>(values).putAll<std::int32_t>(columns).putAll<std::int32_t>(rowStarts);
    return writer.bytes();
}

std::vector<std::uint8_t> encodeRadioMapFile(std::int32_t rows, std::int32_t columns, float cellSize, float spread,
                                             const std::vector<RadioMapRecord>& records) {
    BinaryWriter writer;
    writer.put<std::int32_t>(-1).put<std::int32_t>(2).put<std::int32_t>(2).put<std::int32_t>(0);
    writer.put<std::int32_t>(rows).put<std::int32_t>(columns).put<float>(cellSize).put<float>(spread);
    // A record does not store its row count, so each levels grid must have `rows` rows for the row
    // starts to be read back correctly.
    for (const RadioMapRecord& record : records) {
        std::vector<std::uint8_t> levels;
        std::vector<std::int16_t> columnIndices;
        std::vector<std::int16_t> rowStarts;
        for (Eigen::Index row = 0; row < record.levels.rows(); ++row) {
            // Positions, columns and the count are 16-bit here, which limits a record to 32767
            // stored levels.
            rowStarts.push_back(static_cast<std::int16_t>(levels.size()));
            for (Eigen::Index column = 0; column < record.levels.cols(); ++column) {
                // Zero is a real level here and is stored, unlike in the map file, where zero is
                // the blank.
                if (record.levels(row, column) != 255) {
                    levels.push_back(record.levels(row, column));
                    columnIndices.push_back(static_cast<std::int16_t>(column));
                }
            }
        }
        writer.put<std::uint64_t>(record.identifier).put<std::int16_t>(static_cast<std::int16_t>(levels.size()));
        writer.putAll<std::uint8_t>(levels).putAll<std::int16_t>(columnIndices).putAll<std::int16_t>(rowStarts);
    }
    return writer.bytes();
}

std::vector<std::uint8_t> encodeForestFile(const SavedForest& forest) {
    BinaryWriter writer;
    writer.put<std::uint64_t>(forest.responseIndex).put<std::uint64_t>(forest.trees.size());
    writer.put<std::uint64_t>(forest.orderedVariables.size());
    // std::vector<bool> packs its flags into bits, so they are written one by one as whole bytes.
    for (bool ordered : forest.orderedVariables) {
        writer.put<std::uint8_t>(ordered ? 1 : 0);
    }
    writer.put<std::uint64_t>(forest.savedVariableCount).put<std::int32_t>(forest.treeType);
    writer.put<std::uint64_t>(forest.classValues.size()).putAll<double>(forest.classValues);
    for (const SavedTree& tree : forest.trees) {
        writer.put<std::uint64_t>(2);
        // Each of the four arrays follows its own 64-bit length.
        writer.put<std::uint64_t>(tree.leftChildren.size()).putAll<std::uint64_t>(tree.leftChildren);
        writer.put<std::uint64_t>(tree.rightChildren.size()).putAll<std::uint64_t>(tree.rightChildren);
        writer.put<std::uint64_t>(tree.splitVariables.size()).putAll<std::uint64_t>(tree.splitVariables);
        writer.put<std::uint64_t>(tree.splitValues.size()).putAll<double>(tree.splitValues);
    }
    return writer.bytes();
}
