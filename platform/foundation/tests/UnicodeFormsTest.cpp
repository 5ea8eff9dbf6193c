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

TEST(FoundationUnicodeForms, CanonicalCompositionMakesEqualTextsEqualBytes) {
    EXPECT_EQ(canonicallyComposed("Cafe\xCC\x81"), "Caf\xC3\xA9");
    EXPECT_EQ(canonicallyComposed("Caf\xC3\xA9"), "Caf\xC3\xA9");
    EXPECT_EQ(canonicallyComposed("Zurich"), "Zurich");
}

}  // namespace
}  // namespace platform
