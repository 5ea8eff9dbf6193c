#include "platform/foundation/UnicodeForms.h"

#include <unicode/normalizer2.h>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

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

std::string foldedWithIcu(std::string_view text) {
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

// The folded form of every two-byte UTF-8 character (U+0080 to U+07FF: the Latin, Greek,
// Cyrillic, Hebrew and Arabic letters and the combining accents), worked out once by ICU. Folding
// works character by character here (case folding and decomposition do, and the marks that
// reordering could move are dropped), so a text of these characters folds by lookup alike.
class TwoByteFoldTable {
public:
    TwoByteFoldTable() {
        for (char32_t c = 0x80; c < 0x800; ++c) {
            const char bytes[2] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
            folded_[c - 0x80] = foldedWithIcu(std::string_view(bytes, 2));
        }
    }
    const std::string& operator[](char32_t c) const { return folded_[c - 0x80]; }

private:
    std::string folded_[0x800 - 0x80];
};

}  // namespace

std::string foldedForSearch(std::string_view text) {
    std::string out;
    appendFoldedForSearch(text, out);
    return out;
}

void appendFoldedForSearch(std::string_view text, std::string& out) {
    // Searches fold every row's texts, so the common characters go by table, not through ICU.
    static const TwoByteFoldTable twoByte;
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
            continue;
        }
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (byte < 0xC2 || byte > 0xDF || (next & 0xC0) != 0x80) {
            out.resize(start);
            out += foldedWithIcu(text);
            return;
        }
        out += twoByte[static_cast<char32_t>(((byte & 0x1F) << 6) | (next & 0x3F))];
        ++i;
    }
}

std::string canonicallyComposed(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString composed = normalizer(true).normalize(fromUtf8(text), status);
    return U_FAILURE(status) ? std::string(text) : toUtf8(composed);
}

bool isValidUtf8(std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // Measuring only: ICU reports an invalid sequence whatever the buffer.
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return status != U_INVALID_CHAR_FOUND && status != U_ILLEGAL_ARGUMENT_ERROR;
}

std::string uppercased(std::string_view text) { return toUtf8(fromUtf8(text).toUpper(icu::Locale::getRoot())); }

std::string capitalized(std::string_view text) {
    return toUtf8(fromUtf8(text).toTitle(nullptr, icu::Locale::getRoot()));
}

}  // namespace platform
