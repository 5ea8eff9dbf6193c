#include "platform/foundation/UnicodeForms.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace platform {
namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

const icu::Normalizer2& normalizer(bool composed) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU keeps these instances for the life of the process; they are safe to share between threads.
    const icu::Normalizer2* instance =
        composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    return *instance;
}

}  // namespace

std::string foldedForSearch(std::string_view text) {
    // Most names are plain ASCII, where folding is lower-casing; searches run this on every row.
    if (isAscii(text)) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    icu::UnicodeString folded = fromUtf8(text);
    folded.foldCase();
    UErrorCode status = U_ZERO_ERROR;
    // Decomposed, an accented letter is its base letter followed by non-spacing marks, which go.
    const icu::UnicodeString decomposed = normalizer(false).normalize(folded, status);
    if (U_FAILURE(status)) return toUtf8(folded);
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
        i += U16_LENGTH(c);
    }
    return toUtf8(stripped);
}

std::string canonicallyComposed(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString composed = normalizer(true).normalize(fromUtf8(text), status);
    return U_FAILURE(status) ? std::string(text) : toUtf8(composed);
}

}  // namespace platform
