#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/UnicodeForms.h"

namespace platform {
namespace {

TEST(FoundationUnicodeForms, SearchFoldingDropsCaseAndAccents) {
    struct Case {
        std::string text, folded;
    };
    for (const auto& [text, folded] : std::vector<Case>{
             {"Café", "cafe"},
             {"CAFÉ", "cafe"},
             {"Cafe\xCC\x81", "cafe"},  // e followed by a combining acute accent
             {"Ñandú Açaí", "nandu acai"},
             {"Straße", "strasse"},
             {"İSTANBUL", "istanbul"},
             {"Joe's 100% _Bar_", "joe's 100% _bar_"},
             {"", ""},
             {"\xFF", "\xEF\xBF\xBD"},  // not UTF-8: the replacement character
         }) {
        EXPECT_EQ(foldedForSearch(text), folded) << text;
    }
}

TEST(FoundationUnicodeForms, CommonCharactersFoldAsICUFoldsThemInAText) {
    // A three-byte character sends a text through ICU as a whole; without it the same characters
    // are folded one by one. Both must agree for every one- and two-byte character.
    const std::string euro = "\xE2\x82\xAC";
    for (char32_t c = 0x20; c < 0x800; ++c) {
        std::string text = "Ab";
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
        text += "e\xCC\x81";  // a combining accent after it
        ASSERT_EQ(foldedForSearch(text + euro), foldedForSearch(text) + euro)
            << "U+" << std::hex << static_cast<std::uint32_t>(c);
    }
}

TEST(FoundationUnicodeForms, CanonicalCompositionMakesEqualTextsEqualBytes) {
    EXPECT_EQ(canonicallyComposed("Cafe\xCC\x81"), "Caf\xC3\xA9");
    EXPECT_EQ(canonicallyComposed("Caf\xC3\xA9"), "Caf\xC3\xA9");
    EXPECT_EQ(canonicallyComposed("Zurich"), "Zurich");
}

TEST(FoundationUnicodeForms, OnlyWellFormedUtf8IsValid) {
    for (const char* valid : {"", "plain", "Caf\xC3\xA9", "\xF0\x9F\x9B\xAB gate", "\n\n"}) {
        EXPECT_TRUE(isValidUtf8(valid)) << valid;
    }
    for (const char* invalid : {"\xFF", "Caf\xC3", "\xC0\xAF", "\xED\xA0\x80", "ok\x80"}) {
        EXPECT_FALSE(isValidUtf8(invalid)) << invalid;
    }
    EXPECT_FALSE(isValidUtf8(std::string_view("a\0\xFE", 3)));
}

TEST(FoundationUnicodeForms, CapitalsForAccentedTextsAndWordByWordTitles) {
    EXPECT_EQ(uppercased("Aeropuerto de Málaga"), "AEROPUERTO DE MÁLAGA");
    EXPECT_EQ(uppercased("straße"), "STRASSE");
    EXPECT_EQ(capitalized("PALVEXA air express"), "Palvexa Air Express");
    EXPECT_EQ(capitalized("aerolíneas ÁRTICAS"), "Aerolíneas Árticas");
    EXPECT_EQ(capitalized(""), "");
}

}  // namespace
}  // namespace platform
