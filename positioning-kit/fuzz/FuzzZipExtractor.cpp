// Fuzz target of the safe zip extractor: every input is one downloaded archive, written to a file
// and unpacked into a fresh folder, which is removed afterwards.
#include <fstream>
#include <string>

#include "FuzzDriver.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/testing/ScratchFolder.h"

namespace {

std::vector<std::uint8_t> archiveOf(const platform::zip::Entries& entries) {
    const auto bytes = platform::zip::archiveBytes(entries);
    if (!bytes) return {};
    return {bytes->begin(), bytes->end()};
}

}  // namespace

std::vector<std::vector<std::uint8_t>> fuzzSeedInputs() {
    // Archives as a model download looks, with folders, an empty entry, and entries the extractor refuses.
    return {
        archiveOf({{"model.json", R"({"floors": [1, 2]})"}, {"floors/1/grid.bin", std::string(64, '\x07')}}),
        archiveOf({{"empty.txt", ""}, {"a/b/c/deep.txt", "deep"}}),
        archiveOf({{"../outside.txt", "climbs out"}}),
        archiveOf({{"/absolute.txt", "absolute"}}),
        archiveOf({{"repeated.txt", std::string(4096, 'z')}}),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::testing::ScratchFolder scratch;
    const auto archive = scratch.path() / "download.zip";
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    // Small limits, so that inflating entries stays quick and the limit checks are reached.
    platform::zip::ExtractLimits limits;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    limits.maxEntries = 1000;
    platform::Error error;
    platform::zip::extractToNewFolder(archive, scratch.path(), &error, limits);
    return 0;
}
