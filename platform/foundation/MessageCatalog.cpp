/*
 * Reads a compiled gettext catalog from memory into a map. The magic number settles the byte
 * order, then the header gives the entry count and the positions of two parallel tables, one of
 * originals and one of translations, which are walked in step. Each read is checked against the
 * end of the bytes, and a single bad entry rejects the whole catalog.
 */
#include "platform/foundation/MessageCatalog.h"

namespace platform {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::size_t kHeaderSize = 28;

class CatalogReader {
public:
    explicit CatalogReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<std::map<std::string, std::string>> entries() {
        const auto magic = word(0);
        if (!magic || (*magic != kMagic && *magic != kSwappedMagic)) return std::nullopt;
        // Must be set before any further word is read, since word() orders the bytes by it. The
        // magic itself is read as little-endian.
        swapped_ = *magic == kSwappedMagic;
        const auto count = word(8), originals = word(12), translations = word(16);
        // An entry takes 8 bytes in each table, so 800 bytes can hold at most 100; a larger count
        // is refused before the loop.
        if (!count || !originals || !translations || *count > bytes_.size() / 8) return std::nullopt;
        std::map<std::string, std::string> table;
        for (std::uint32_t i = 0; i < *count; ++i) {
            // Computed in 64 bits, so that a large table offset cannot wrap round to a small one
            // and pass the bounds check.
            auto original = text(std::uint64_t{*originals} + 8ull * i);
            auto translation = text(std::uint64_t{*translations} + 8ull * i);
            if (!original || !translation) return std::nullopt;
            if (original->empty()) continue;  // the catalog's own header
            // Plural entries hold "singular\0plural": the key is the singular.
            original->resize(original->find('\0') == std::string::npos ? original->size() : original->find('\0'));
            translation->resize(translation->find('\0') == std::string::npos ? translation->size()
                                                                             : translation->find('\0'));
            table[*original] = std::move(*translation);
        }
        return table;
    }

private:
    std::optional<std::uint32_t> word(std::uint64_t offset) const {
        if (offset + 4 > bytes_.size()) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // Swapped words are stored high byte first: 00 00 00 1c is read from its last byte
            // backwards and gives 28.
            const std::uint32_t byte = bytes_[offset + (swapped_ ? 3 - i : i)];
            value |= byte << (8 * i);
        }
        return value;
    }

    // The string a table entry (length, offset) points at.
    std::optional<std::string> text(std::uint64_t entry) const {
        const auto length = word(entry), offset = word(entry + 4);
        if (!length || !offset || std::uint64_t{*offset} + *length > bytes_.size()) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(bytes_.data() + *offset), *length);
    }

    std::span<const std::uint8_t> bytes_;
    bool swapped_ = false;
};

}  // namespace

std::optional<std::map<std::string, std::string>> readMessageCatalog(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderSize) return std::nullopt;
    return CatalogReader(bytes).entries();
}

}  // namespace platform
