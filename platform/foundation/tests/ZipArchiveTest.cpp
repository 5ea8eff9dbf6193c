/*
 * Builds small archives in a scratch folder, unpacks them below a target folder and checks the
 * files that come out. Ordinary archives come from the library's own writer, while the symbolic
 * link is made with minizip directly and the damaged files are written as raw text. A refused
 * archive must give the expected error code and leave the target folder empty. The later tests
 * lower the limits, first for one extraction and then through a budget that two extractions draw
 * on.
 */
#include <minizip/zip.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/testing/ScratchFolder.h"

namespace platform {
namespace {

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves that the file exists.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the archive is opened.
    std::ofstream(path, std::ios::binary) << text;
}

// An archive whose one entry is a Unix symbolic link to `target`.
void writeLinkArchive(const std::filesystem::path& path, const std::string& target) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    zip_fileinfo info{};
    // For entries made on Unix, the high 16 bits of the external attributes hold the file mode.
    // S_IFLNK there is what makes the entry a link and not a regular file.
    info.external_fa = static_cast<uLong>(S_IFLNK | 0777) << 16;
    const int unixMadeBy = (3 << 8) | 20;
    // Method and level 0 store the data uncompressed. The made-by value marks the host as Unix,
    // without which a reader need not take the attributes as a Unix mode.
    zipOpenNewFileInZip4_64(zip, "link", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                            Z_DEFAULT_STRATEGY, nullptr, 0, unixMadeBy, 0, 0);
    // A link entry's content is the path it points to.
    zipWriteInFileInZip(zip, target.data(), static_cast<unsigned>(target.size()));
    zipCloseFileInZip(zip);
    zipClose(zip, nullptr);
}

class ZipArchiveTest : public ::testing::Test {
protected:
    std::filesystem::path archive(const zip::Entries& entries) {
        auto path = scratch.path() / "archive.zip";
        EXPECT_TRUE(zip::writeArchive(path, entries));
        return path;
    }

    // The listing is dereferenced unchecked, so `target` must exist when this is called.
    std::vector<std::string> leftovers() const { return *files::contentsOfDirectory(target); }

    testing::ScratchFolder scratch;
    // Members are initialised in declaration order, so `scratch` has to stay above `target`, whose
    // initialiser creates a folder inside it.
    std::filesystem::path target = [this] {
        files::createDirectory(scratch.path() / "target");
        return scratch.path() / "target";
    }();
};

TEST_F(ZipArchiveTest, UnpacksFilesAndFoldersIntoANewFolder) {
    const std::string large(300 * 1024, 'x');  // several read chunks
    // The trailing slash makes "empty/" a folder entry, and the "." segments of the last name must
    // drop out, leaving a/b.txt.
    auto path = archive({{"floorInfo.txt", "1:1\n"}, {"1/grid.bin", large}, {"empty/", ""}, {"./a/./b.txt", "b"}});
    Error error;
    auto folder = zip::extractToNewFolder(path, target, &error);
    ASSERT_TRUE(folder) << error.localizedDescription();
    EXPECT_EQ(folder->parent_path(), target);
    EXPECT_EQ(readText(*folder / "floorInfo.txt"), "1:1\n");
    EXPECT_EQ(readText(*folder / "1" / "grid.bin"), large);
    EXPECT_TRUE(std::filesystem::is_directory(*folder / "empty"));
    EXPECT_EQ(readText(*folder / "a" / "b.txt"), "b");

    auto bytes = zip::archiveBytes({{"x", "y"}});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 2), "PK");
}

TEST_F(ZipArchiveTest, RefusesEveryBadArchiveWholeAndLeavesNothingBehind) {
    // A zip keeps its central directory at the end, so the first half of these bytes, used by the
    // truncated case, has lost it.
    const std::string good = *zip::archiveBytes({{"model.json", std::string(4000, 'm')}});
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> write;
        std::int64_t code;
    };
    const Case cases[] = {
        {"absolute name",
         [](auto& path) {
             // A harmless entry comes first, so the test also shows that ok.txt does not survive
             // when a later entry is refused.
             zip::writeArchive(path, {{"ok.txt", "1"}, {"/etc/evil", "x"}});
         },
         zip::kUnsafeEntryError},
        {"climbing name",
         [](auto& path) {
             // From the new folder, "a/.." returns to that folder and the second ".." leaves it,
             // so the file would land in `target` itself.
             zip::writeArchive(path, {{"ok.txt", "1"}, {"a/../../evil", "x"}});
         },
         zip::kUnsafeEntryError},
        {"bare dots",
         [](auto& path) {
             zip::writeArchive(path, {{"..", "x"}});
         },
         zip::kUnsafeEntryError},
        {"link", [](auto& path) { writeLinkArchive(path, "/etc/passwd"); }, zip::kUnsafeEntryError},
        {"oversized entry",
         [](auto& path) {
             zip::writeArchive(path, {{"big", std::string(5000, 'b')}});
         },
         zip::kTooLargeError},
        {"truncated", [&](auto& path) { writeText(path, good.substr(0, good.size() / 2)); }, zip::kNotAnArchiveError},
        {"not a zip", [](auto& path) { writeText(path, "{\"json\": true}"); }, zip::kNotAnArchiveError},
        {"empty file", [](auto& path) { writeText(path, ""); }, zip::kNotAnArchiveError},
    };
    zip::ExtractLimits limits;
    // 4096 lies between the 4000 bytes of `good` and the 5000 of "big", so only the oversized case
    // can break this limit.
    limits.maxEntryBytes = 4096;
    for (const Case& c : cases) {
        auto path = scratch.path() / "bad.zip";
        c.write(path);
        Error error;
        EXPECT_FALSE(zip::extractToNewFolder(path, target, &error, limits)) << c.what;
        EXPECT_EQ(error.domain, zip::kZipErrorDomain) << c.what;
        EXPECT_EQ(error.code, c.code) << c.what << ": " << error.localizedDescription();
        EXPECT_TRUE(leftovers().empty()) << c.what;
    }
    // The leftovers check sees only `target`; these two look for files that escaped further out.
    EXPECT_FALSE(files::exists(scratch.path() / "evil"));
    EXPECT_FALSE(files::exists("/etc/evil"));
}

TEST_F(ZipArchiveTest, CountsUnpackedBytesAgainstTheTotalLimit) {
    auto path = archive({{"a", std::string(3000, 'a')}, {"b", std::string(3000, 'b')}});
    zip::ExtractLimits limits;
    // Either entry fits alone, but 3000 + 3000 = 6000 passes 5000 during the second, when the
    // first may already be unpacked.
    limits.maxTotalBytes = 5000;
    Error error;
    EXPECT_FALSE(zip::extractToNewFolder(path, target, &error, limits));
    EXPECT_EQ(error.code, zip::kTooLargeError);
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(ZipArchiveTest, ExtractionsDrawingOnOneBudgetShareItsLimits) {
    struct Case {
        const char* what;
        zip::ExtractLimits limits;
        bool secondFits;
    };
    // One extraction takes 3 x 900 = 2700 bytes and 3 entries, so two take 5400 bytes and 6
    // entries. Limits of 7000 bytes or exactly 6 entries let both through; 5000 bytes or 5 entries
    // stop the second.
    const Case cases[] = {
        {"bytes left", {1000, 7000, 10}, true},
        {"bytes spent", {1000, 5000, 10}, false},
        {"entries left", {1000, 100000, 6}, true},
        {"entries spent", {1000, 100000, 5}, false},
    };
    auto path = archive({{"a", std::string(900, 'a')}, {"b", std::string(900, 'b')}, {"c", std::string(900, 'c')}});
    for (const Case& c : cases) {
        // The budget carries what the first extraction spent into the second, so each case needs a
        // fresh one.
        zip::ExtractBudget budget(c.limits);
        auto first = zip::extractToNewFolder(path, target, budget);
        ASSERT_TRUE(first) << c.what;
        Error error;
        EXPECT_EQ(zip::extractToNewFolder(path, target, budget, &error).has_value(), c.secondFits) << c.what;
        if (!c.secondFits) {
            EXPECT_EQ(error.code, zip::kTooLargeError) << c.what;
        }
        // The successful extractions leave their folders behind, so `target` is emptied by making
        // it anew for the next case.
        files::removeItem(scratch.path() / "target");
        files::createDirectory(target);
    }
}

}  // namespace
}  // namespace platform
