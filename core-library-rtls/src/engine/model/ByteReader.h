#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/model/ModelLoadError.h"

static_assert(std::endian::native == std::endian::little, "model files are little-endian");

// Bounds-checked reading of a little-endian binary file held in memory. Every
// read past the end throws ModelLoadError naming the file and the field.
class ByteReader {
public:
    ByteReader(std::span<const std::uint8_t> bytes, std::string label) : bytes_(bytes), label_(std::move(label)) {}

    template <typename T>
    T read(const char* field) {
        static_assert(std::is_trivially_copyable_v<T>);
        require(sizeof(T), field);
        T value;
        std::memcpy(&value, bytes_.data() + position_, sizeof(T));
        position_ += sizeof(T);
        return value;
    }

    // Reads `count` values of T after checking that they are all there.
    template <typename T>
    void readArray(std::vector<T>& out, std::uint64_t count, const char* field) {
        static_assert(std::is_trivially_copyable_v<T>);
        requireElements(count, sizeof(T), field);
        out.resize(count);
        if (count != 0) {
            std::memcpy(out.data(), bytes_.data() + position_, count * sizeof(T));
            position_ += count * sizeof(T);
        }
    }

    void skip(std::uint64_t count, const char* field) {
        require(count, field);
        position_ += count;
    }

    // Throws unless count elements of elementSize bytes remain (no overflow).
    void requireElements(std::uint64_t count, std::uint64_t elementSize, const char* field) const {
        if (elementSize != 0 && count > remaining() / elementSize) {
            fail(std::string(field) + " needs " + std::to_string(count) + " entries but the file ends first");
        }
    }

    std::uint64_t remaining() const { return bytes_.size() - position_; }
    bool atEnd() const { return position_ == bytes_.size(); }
    const std::string& label() const { return label_; }

    [[noreturn]] void fail(const std::string& reason) const { throw ModelLoadError(label_ + ": " + reason); }

private:
    void require(std::uint64_t count, const char* field) const {
        if (count > remaining()) {
            fail(std::string("truncated at ") + field);
        }
    }

    std::span<const std::uint8_t> bytes_;
    std::string label_;
    std::uint64_t position_ = 0;
};
