#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// Builds a little-endian binary file in memory, field by field.
class BinaryWriter {
public:
    template <typename T>
    BinaryWriter& put(T value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto offset = bytes_.size();
        bytes_.resize(offset + sizeof(T));
        std::memcpy(bytes_.data() + offset, &value, sizeof(T));
        return *this;
    }

    template <typename T, typename Container>
    BinaryWriter& putAll(const Container& values) {
        for (const auto& value : values) {
            put<T>(static_cast<T>(value));
        }
        return *this;
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Writes bytes or text to a file, replacing it; throws std::runtime_error on failure.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writeTextFile(const std::string& path, const std::string& text);
