// A small stand-in for libFuzzer's driver: runs every seed input, then `--runs`
// seeded random mutations of them. Files named on the command line are run as
// they are, to replay a failing input.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>

#include "FuzzDriver.h"

namespace {

void runOne(const std::vector<std::uint8_t>& input) {
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

// Overwrites `width` bytes at a random place with a value that tends to reach edges.
void putInterestingValue(std::vector<std::uint8_t>& bytes, std::mt19937_64& random) {
    static const std::uint64_t values[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF,
                                           0x80000000, 0xFFFFFFFF, 0x7FFFFFFFFFFFFFFF, ~0ull, 0x7FC00000};
    const std::size_t width = std::size_t{1} << (random() % 4);
    if (bytes.size() < width) {
        return;
    }
    const std::uint64_t value = values[random() % std::size(values)];
    const std::size_t offset = random() % (bytes.size() - width + 1);
    for (std::size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::vector<std::uint8_t> mutate(std::vector<std::uint8_t> bytes, std::mt19937_64& random) {
    const int mutations = 1 + static_cast<int>(random() % 6);
    for (int m = 0; m < mutations; ++m) {
        switch (random() % 5) {
            case 0:
                if (!bytes.empty()) {
                    bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                }
                break;
            case 1:
                if (!bytes.empty()) {
                    bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
                }
                break;
            case 2:
                putInterestingValue(bytes, random);
                break;
            case 3:
                bytes.resize(bytes.empty() ? 0 : random() % bytes.size());
                break;
            default:
                bytes.insert(bytes.begin() + static_cast<long>(random() % (bytes.size() + 1)),
                             static_cast<std::uint8_t>(random()));
                break;
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 1000;
    std::uint64_t seed = 1;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            files.emplace_back(argv[i]);
        }
    }
    if (!files.empty()) {
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            runOne({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        }
        return 0;
    }
    const auto seeds = fuzzSeedInputs();
    for (const auto& input : seeds) {
        runOne(input);
    }
    std::mt19937_64 random(seed);
    for (long run = 0; run < runs; ++run) {
        runOne(mutate(seeds[random() % seeds.size()], random));
    }
    std::cout << "ran " << seeds.size() << " seeds and " << runs << " mutations\n";
    return 0;
}
