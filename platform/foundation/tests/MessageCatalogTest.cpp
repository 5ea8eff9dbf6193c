// Compiled gettext catalogs as msgfmt writes them, read into tables, and the shared localization
// loading them from a folder before its first use.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MessageCatalog.h"
#include "platform/testing/ScratchFolder.h"

namespace platform {
namespace {

// A catalog laid out as msgfmt lays it out: header, the two tables of (length, offset), then the
// strings, each followed by a zero byte; little-endian unless asked otherwise.
std::vector<std::uint8_t> catalog(const std::map<std::string, std::string>& entries, bool bigEndian = false) {
    std::vector<std::pair<std::string, std::string>> all{{"", "Content-Type: text/plain; charset=UTF-8\n"}};
    all.insert(all.end(), entries.begin(), entries.end());
    const auto count = static_cast<std::uint32_t>(all.size());
    std::vector<std::uint8_t> bytes;
    const auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    const std::uint32_t originals = 28, translations = originals + 8 * count;
    std::uint32_t next = translations + 8 * count;
    word(0x950412de), word(0), word(count), word(originals), word(translations), word(0), word(0);
    std::string strings;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> originalSlots, translationSlots;
    for (const auto& [original, translation] : all) {
        originalSlots.emplace_back(static_cast<std::uint32_t>(original.size()), next + strings.size());
        strings += original + '\0';
    }
    for (const auto& [original, translation] : all) {
        translationSlots.emplace_back(static_cast<std::uint32_t>(translation.size()), next + strings.size());
        strings += translation + '\0';
    }
    for (const auto& [length, offset] : originalSlots) word(length), word(offset);
    for (const auto& [length, offset] : translationSlots) word(length), word(offset);
    bytes.insert(bytes.end(), strings.begin(), strings.end());
    return bytes;
}

TEST(MessageCatalog, ReadsEntriesInEitherByteOrderWithoutTheHeader) {
    const std::map<std::string, std::string> entries{{"Gate", "Puerta"}, {"Turn left and ", "Gira a la izquierda y "}};
    for (const bool bigEndian : {false, true}) {
        const auto table = readMessageCatalog(catalog(entries, bigEndian));
        ASSERT_TRUE(table) << bigEndian;
        EXPECT_EQ(*table, entries);
    }
}

TEST(MessageCatalog, RefusesBytesThatAreNoCatalogOrPointOutsideThem) {
    auto bytes = catalog({{"Gate", "Puerta"}});
    EXPECT_FALSE(readMessageCatalog(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 20)));
    auto wrongMagic = bytes;
    wrongMagic[0] ^= 0xff;
    EXPECT_FALSE(readMessageCatalog(wrongMagic));
    auto hugeCount = bytes;
    hugeCount[11] = 0x7f;
    EXPECT_FALSE(readMessageCatalog(hugeCount));
    auto farOffset = bytes;
    farOffset[28 + 8 + 7] = 0x7f;  // the second original's offset
    EXPECT_FALSE(readMessageCatalog(farOffset));
    auto cut = bytes;
    cut.resize(cut.size() - 3);  // the last translation runs past the end
    EXPECT_FALSE(readMessageCatalog(cut));
}

TEST(MessageCatalog, TheSharedTablesLoadFromAFolderBeforeTheirFirstUse) {
    testing::ScratchFolder scratch;
    ASSERT_TRUE(files::writeAtomically(scratch.path() / "es.mo", catalog({{"Gate", "Puerta"}, {"in", "en"}})));
    ASSERT_TRUE(files::writeAtomically(scratch.path() / "eu.mo", catalog({{"Gate", "Atea"}})));
    ASSERT_TRUE(files::writeAtomically(scratch.path() / "en.mo", catalog({{"seleccionado", "selected"}})));
    auto& texts = Localization::shared();
    texts.clear();
    std::filesystem::path folder;  // settled after the call, as a bundle found later is
    texts.loadTablesBeforeFirstUse([&] { return folder; });
    folder = scratch.path();

    setPreferredLanguages({"es-ES"});
    EXPECT_EQ(localized("Gate"), "Puerta");
    EXPECT_EQ(texts.languageInUse(), "es");
    setPreferredLanguages({"fr-FR", "eu"});
    EXPECT_EQ(localized("Gate"), "Atea");
    EXPECT_EQ(texts.languageInUse(), "eu");
    setPreferredLanguages({"fr-FR"});
    EXPECT_EQ(localized("seleccionado"), "selected") << "English is the fallback before the key";
    EXPECT_EQ(localized("Gate"), "Gate");
    EXPECT_EQ(texts.languageInUse(), "en");

    // A table set afterwards replaces the loaded one; clear() drops a folder not yet loaded.
    texts.setTable("es", {{"Gate", "Embarque"}});
    setPreferredLanguages({"es"});
    EXPECT_EQ(localized("Gate"), "Embarque");
    texts.clear();
    texts.loadTablesBeforeFirstUse([&] { return folder; });
    texts.clear();
    EXPECT_EQ(localized("Gate"), "Gate");
    setPreferredLanguages({});
}

}  // namespace
}  // namespace platform
