// Fuzz target of the forest file reader; every loaded tree classifies a row.
#include "FuzzDriver.h"
#include "FuzzSeeds.h"
#include "engine/model/Forest.h"

std::vector<std::vector<std::uint8_t>> fuzzSeedInputs() { return forestSeeds(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Standard exceptions count as an ordinary refusal of malformed bytes; anything else thrown
    // leaves this function.
    try {
        ForestClassification forest;
        forest.loadForestBytes({data, size}, "fuzz");
        // A single row with one column per variable the loaded forest names.
        DataChar row({}, 1, forest.orderedVariables().size());
        bool error = false;
        for (std::uint64_t column = 0; column < row.columnCount(); ++column) {
            // Repeatable values from 0 to 255: column 7 gets 259 % 256 = 3.
            row.set(column, 0, static_cast<double>(column * 37 % 256), error);
        }
        for (const auto& tree : forest.trees()) {
            tree->classifyRows(row);
            volatile double prediction = tree->predictionOf(0);
            (void)prediction;
        }
    } catch (const std::exception&) {
    }
    return 0;
}
