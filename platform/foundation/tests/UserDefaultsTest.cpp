/*
 * Checks a key-value store kept in one CBOR file: values across restarts, reads as another type,
 * and files that cannot be read or written. A restart is acted out by building another
 * UserDefaults on the same path. A file that cannot be decoded is moved aside before the store
 * starts empty. A change that cannot be written is not kept in memory either, so reads go on
 * matching the file.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/testing/ScratchFolder.h"
#include "platform/testing/UnwritableRoot.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {
namespace {

class FoundationUserDefaults : public ::testing::Test {
protected:
    // Must stay above file, whose initialiser asks it for the path.
    testing::ScratchFolder scratch;
    // Also the place where UserDefaults::standard() keeps its values, which the last test relies
    // on.
    std::filesystem::path file = scratch.path() / "Library/Preferences/defaults.cbor";
};

TEST_F(FoundationUserDefaults, ValuesSurviveARestartOnTheSameFile) {
    {
        UserDefaults defaults(file);
        defaults.setInteger("usePMR", 3);
        defaults.setDouble("ratio", 0.25);
        defaults.setBool("seen", true);
        defaults.setString("token", "Bearer abc");
        defaults.setData("session", {0, 1, 255});
        defaults.setDictionary("nested", {{"list", Value(Value::Array{Value(1), Value("two")})}});
        // Set and then removed, to show that a removed key does not come back from the file.
        defaults.setInteger("gone", 1);
        defaults.remove("gone");
    }
    // The first store is gone by now and synchronize was not called, so the setters or the
    // destructor must have written the file.
    UserDefaults reopened(file);
    EXPECT_EQ(reopened.integer("usePMR"), 3);
    // The number type has to survive too: 3 comes back as an integer, not as 3.0.
    EXPECT_TRUE(reopened.holdsInteger("usePMR"));
    EXPECT_DOUBLE_EQ(reopened.doubleValue("ratio"), 0.25);
    EXPECT_TRUE(reopened.boolValue("seen"));
    EXPECT_EQ(reopened.string("token"), "Bearer abc");
    EXPECT_EQ(reopened.data("session"), (Value::Data{0, 1, 255}));
    EXPECT_EQ(reopened.dictionary("nested")->at("list").asArray()->at(1), Value("two"));
    EXPECT_FALSE(reopened.object("gone").has_value());
    // Only the owner may read the file: it holds tokens.
    const auto permissions = std::filesystem::status(file).permissions();
    // Masks out all but the group and other bits; a single one left set fails the check.
    EXPECT_EQ(permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST_F(FoundationUserDefaults, TypedReadsOfOtherTypesGiveZeroOrAbsent) {
    UserDefaults defaults(file);
    defaults.setString("text", "abc");
    defaults.setString("numberText", "12.5");
    defaults.setDouble("double", 7.9);
    defaults.setData("data", {1});
    defaults.setBool("flag", true);

    EXPECT_EQ(defaults.integer("missing"), 0);
    EXPECT_EQ(defaults.doubleValue("missing"), 0.0);
    EXPECT_FALSE(defaults.boolValue("missing"));
    EXPECT_FALSE(defaults.string("missing").has_value());

    EXPECT_EQ(defaults.integer("text"), 0);
    // Text is read as a number where it can be: "12.5" gives 12 as an integer and 12.5 as a
    // double, "abc" gives 0.
    EXPECT_EQ(defaults.integer("numberText"), 12);
    EXPECT_DOUBLE_EQ(defaults.doubleValue("numberText"), 12.5);
    // Cut towards zero, not rounded to 8.
    EXPECT_EQ(defaults.integer("double"), 7);
    EXPECT_EQ(defaults.integer("data"), 0);
    EXPECT_EQ(defaults.integer("flag"), 1);
    // A number can be read as text, but nothing is converted to data or a dictionary: those reads
    // are absent.
    EXPECT_EQ(defaults.string("double"), "7.9");
    EXPECT_FALSE(defaults.data("text").has_value());
    EXPECT_FALSE(defaults.dictionary("data").has_value());

    // Asks for the stored type, not for what could be converted: these three read as 7, 12 and 1
    // above, yet none is an integer.
    EXPECT_FALSE(defaults.holdsInteger("double"));
    EXPECT_FALSE(defaults.holdsInteger("numberText"));
    EXPECT_FALSE(defaults.holdsInteger("flag"));
}

TEST_F(FoundationUserDefaults, UnreadableFileIsKeptAsideAndDefaultsStartEmpty) {
    // In CBOR a lone 0xFF is the break marker and cannot begin a value, so decoding fails at the
    // first byte.
    ASSERT_TRUE(files::writeAtomically(file, std::string_view("\xff\x01 not cbor")));
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.object("anything").has_value());
    EXPECT_TRUE(files::exists(file.string() + ".unreadable"));
    defaults.setInteger("fresh", 1);
    // Read through a second store while the first is still open, so the change must already be in
    // the file.
    EXPECT_EQ(UserDefaults(file).integer("fresh"), 1);
}

// A file cut short at any length (a crash while another program copied it, a full disk) never fails
// the restart: the defaults start empty, the cut bytes stay aside, and the next change is kept.
TEST_F(FoundationUserDefaults, AFileCutShortAtAnyLengthIsKeptAsideAndTheNextChangeStays) {
    {
        UserDefaults defaults(file);
        defaults.setInteger("usePMR", 3);
        defaults.setString("token", "Bearer abc");
        defaults.setDictionary("nested", {{"list", Value(Value::Array{Value(1), Value("two")})}});
    }
    const auto whole = *files::readContents(file);
    // Begins with an empty file, which counts as unreadable too, and ends one byte short of the
    // whole.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        // Each restart keeps its cut file under a name of its own: .unreadable, then -2, -3 and on.
        std::string aside = file.string() + ".unreadable";
        // Files set aside pile up from round to round, so the suffix follows the loop: length 1 is
        // the second file and gives -2.
        if (length > 0) aside.append("-").append(std::to_string(length + 1));
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_TRUE(files::writeAtomically(file, std::span<const std::uint8_t>(cut)));
        UserDefaults restarted(file);
        // 0, not 3: even a file lacking only its last byte yields none of its values.
        EXPECT_EQ(restarted.integer("usePMR"), 0);
        EXPECT_EQ(files::readContents(aside), cut);
        restarted.setInteger("usePMR", 5);
        EXPECT_TRUE(restarted.synchronize());
        EXPECT_EQ(UserDefaults(file).integer("usePMR"), 5);
    }
}

// Each unreadable file is kept under a name of its own: a second one never overwrites the first.
TEST_F(FoundationUserDefaults, EveryUnreadableFileIsKeptAsideUnderItsOwnName) {
    const std::vector<std::string> bad = {"\xff first", "\xff second", "\xff third"};
    for (const auto& bytes : bad) {
        ASSERT_TRUE(files::writeAtomically(file, std::string_view(bytes)));
        UserDefaults restarted(file);
        // The file is moved, not copied, and no new one appears until something is stored.
        EXPECT_FALSE(files::exists(file));
    }
    const std::vector<std::string> asides = {".unreadable", ".unreadable-2", ".unreadable-3"};
    for (std::size_t i = 0; i < bad.size(); ++i) {
        const auto kept = files::readContents(file.string() + asides[i]);
        ASSERT_TRUE(kept) << asides[i];
        EXPECT_EQ(std::string(kept->begin(), kept->end()), bad[i]);
    }
}

// A store that can be read but not written (a read-only disk): a change is refused, logged with its key,
// and reads keep answering what the file holds, before and after a restart.
TEST_F(FoundationUserDefaults, AChangeTheFileRefusesIsLoggedAndNothingStoredIsLost) {
    {
        UserDefaults defaults(file);
        defaults.setInteger("usePMR", 3);
        defaults.setString("token", "Bearer abc");
    }
    const auto stuck = platform::testing::unwritableRoot(scratch.path() / "stuck", "defaults.cbor") / "defaults.cbor";
    std::filesystem::create_directories(stuck.parent_path());
    // The finished file is copied in because setters on this path would be refused.
    std::filesystem::copy_file(file, stuck);

    UserDefaults restarted(stuck);
    ::testing::internal::CaptureStderr();
    restarted.setInteger("usePMR", 5);
    EXPECT_FALSE(restarted.synchronize());
    restarted.setBool("seen", true);
    restarted.remove("token");
    // Capturing ends before the checks, so their own output goes to the real standard error.
    const std::string logged = ::testing::internal::GetCapturedStderr();
    for (const char* key : {"\"usePMR\"", "\"seen\"", "\"token\""}) {
        EXPECT_NE(logged.find(std::string("could not store ") + key), std::string::npos) << logged;
    }
    // Stands for the restart. The loop puts the same questions to both stores: restarted shows
    // that the refused 5 did not stay in memory, again that the file still holds 3.
    const UserDefaults again(stuck);
    for (const UserDefaults* defaults : std::vector<const UserDefaults*>{&restarted, &again}) {
        EXPECT_EQ(defaults->integer("usePMR"), 3);
        EXPECT_EQ(defaults->string("token"), "Bearer abc");
        EXPECT_FALSE(defaults->object("seen").has_value());
    }
}

TEST_F(FoundationUserDefaults, StandardDefaultsLiveUnderTheLibraryFolder) {
    UserDefaults::standard().setInteger("userNotificationKindSelected", 5);
    EXPECT_EQ(UserDefaults::standard().file(), file);
    // A separate store on the same path sees the value, so it went to disk and not just into the
    // shared object.
    EXPECT_EQ(UserDefaults(file).integer("userNotificationKindSelected"), 5);
}

}  // namespace
}  // namespace platform
