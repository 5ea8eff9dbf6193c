/*
 * Exercises folder lookup, whole-file operations and appending, each test inside its own scratch
 * folder, which FileLocations takes as its root. The scratch folder is therefore declared first,
 * before a path is asked for. Failures are checked through the return value and, where the reason
 * matters, through the code left in an Error passed by address.
 */
#include <gtest/gtest.h>

#include "platform/testing/ScratchFolder.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Files.h"

namespace platform {
namespace {

using files::Bytes;

TEST(FoundationFiles, FoldersSitUnderTheConfiguredRoot) {
    testing::ScratchFolder scratch;
    EXPECT_EQ(FileLocations::libraryFolder(), scratch.path() / "Library");
    EXPECT_EQ(FileLocations::documentsFolder(), scratch.path() / "Documents");
    EXPECT_EQ(FileLocations::cachesFolder(), scratch.path() / "Library/Caches");
}

TEST(FoundationFiles, CreateWriteListSizeMoveAndRemove) {
    testing::ScratchFolder scratch;
    const auto folder = FileLocations::documentsFolder() / "orbena/users";
    ASSERT_TRUE(files::createDirectory(folder));
    ASSERT_TRUE(files::createDirectory(folder));  // already there is fine
    ASSERT_TRUE(files::writeAtomically(folder / "b.json", std::string_view("{}")));
    ASSERT_TRUE(files::writeAtomically(folder / "a.json", std::string_view("first")));
    // Writing to a name in use replaces the content: the size of 7 below is "second!" alone, not 5
    // + 7.
    ASSERT_TRUE(files::writeAtomically(folder / "a.json", std::string_view("second!")));
    EXPECT_EQ(files::contentsOfDirectory(folder), (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_EQ(files::fileSize(folder / "a.json"), 7u);

    Error error;
    // A move onto an existing name fails and leaves the source where it was, so the move to c.json
    // can still use it.
    EXPECT_FALSE(files::moveItem(folder / "a.json", folder / "b.json", &error));
    EXPECT_EQ(error.code, files::kFileWriteFileExistsError);
    ASSERT_TRUE(files::moveItem(folder / "a.json", folder / "c.json"));
    EXPECT_EQ(files::readContents(folder / "c.json"), (Bytes{'s', 'e', 'c', 'o', 'n', 'd', '!'}));

    EXPECT_FALSE(files::fileSize(folder / "a.json", &error).has_value());
    EXPECT_EQ(error.code, files::kFileReadNoSuchFileError);
    EXPECT_EQ(*error.userInfo.at("NSFilePath").asString(), (folder / "a.json").string());

    // Removing the parent takes the users folder and its files along.
    ASSERT_TRUE(files::removeItem(FileLocations::documentsFolder() / "orbena"));
    EXPECT_FALSE(files::exists(folder));
    EXPECT_FALSE(files::removeItem(folder, &error));
    EXPECT_EQ(error.code, files::kNoSuchFileError);
}

TEST(FoundationFiles, AppendAndFlushAddToTheEnd) {
    testing::ScratchFolder scratch;
    const auto path = FileLocations::libraryFolder() / "logs/session.bin";
    {
        // Nothing here creates the logs folder first, so open has to. The inner scope ends this
        // file object before the path is opened again.
        auto file = files::AppendingFile::open(path);
        ASSERT_TRUE(file.has_value());
        ASSERT_TRUE(file->append(std::string_view("ab")));
        ASSERT_TRUE(file->flush());
    }
    auto again = files::AppendingFile::open(path);
    ASSERT_TRUE(again->append(std::string_view("c")));
    again->close();
    EXPECT_EQ(files::readContents(path), (Bytes{'a', 'b', 'c'}));
    // The closed object may still be called, but it refuses the write.
    EXPECT_FALSE(again->append(std::string_view("closed")));
}

}  // namespace
}  // namespace platform
