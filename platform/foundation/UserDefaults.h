#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// Typed key-value settings kept in one file (CBOR, written atomically, readable by its owner only)
// and written through on every change, so a new process on the same file sees them.
// Typed reads follow the platform: numbers convert between integer, double and bool, number-like
// texts are parsed, and anything else reads as zero / false / absent.
class UserDefaults {
public:
    // The app's defaults: <library>/Preferences/defaults.cbor under the current FileLocations root.
    static UserDefaults& standard();

    explicit UserDefaults(std::filesystem::path file);

    std::optional<Value> object(const std::string& key) const;
    std::int64_t integer(const std::string& key) const;
    double doubleValue(const std::string& key) const;
    bool boolValue(const std::string& key) const;
    std::optional<std::string> string(const std::string& key) const;
    std::optional<Value::Data> data(const std::string& key) const;
    std::optional<Value::Dictionary> dictionary(const std::string& key) const;
    std::optional<Value::Array> array(const std::string& key) const;
    // True when the stored object is an integer (not a double, bool or text).
    bool holdsInteger(const std::string& key) const;

    // Setting a null Value removes the key.
    void set(const std::string& key, Value value);
    void setInteger(const std::string& key, std::int64_t value) { set(key, Value(value)); }
    void setDouble(const std::string& key, double value) { set(key, Value(value)); }
    void setBool(const std::string& key, bool value) { set(key, Value(value)); }
    void setString(const std::string& key, std::string value) { set(key, Value(std::move(value))); }
    void setData(const std::string& key, Value::Data value) { set(key, Value(std::move(value))); }
    void setDictionary(const std::string& key, Value::Dictionary value) { set(key, Value(std::move(value))); }
    void remove(const std::string& key);

    // Writes are immediate; a change the file does not take is dropped (and logged), so reads always
    // answer what a restart would. This answers whether the last write reached the file.
    bool synchronize();
    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    // Writes every value; on failure puts `key` back to `previous` (absent: none).
    bool save(const std::string& key, std::optional<Value> previous);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    Value::Dictionary values_;
    bool lastWriteSucceeded_ = true;
};

}  // namespace platform
