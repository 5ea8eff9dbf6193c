/*
 * Keeps settings in an in-memory dictionary that is loaded from a CBOR file once, at construction,
 * and written back whole on each change. The typed getters go through object(), which copies the
 * value out under the mutex, and convert that copy. set() and remove() change the dictionary under
 * the same mutex and then call save(), passing the old value so that a failed write can be undone.
 */
#include "platform/foundation/UserDefaults.h"

#include <iostream>
#include <memory>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Numbers.h"

namespace platform {

UserDefaults& UserDefaults::standard() {
    // Follows the FileLocations root, so a test that moves the root gets fresh defaults there.
    static std::mutex mutex;
    static std::unique_ptr<UserDefaults> instance;
    std::lock_guard lock(mutex);
    const auto file = FileLocations::libraryFolder() / "Preferences" / "defaults.cbor";
    if (!instance || instance->file() != file) instance = std::make_unique<UserDefaults>(file);
    return *instance;
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) { load(); }

void UserDefaults::load() {
    if (!files::exists(file_)) return;
    Error error;
    const auto bytes = files::readContents(file_, &error);
    try {
        // Turning a failed read into an exception sends it down the same path as a decoding error,
        // so both set the file aside.
        if (!bytes) throw std::runtime_error(error.localizedDescription());
        const Value stored = Value::fromJson(nlohmann::json::from_cbor(*bytes));
        const auto* dictionary = stored.asDictionary();
        if (!dictionary) throw std::runtime_error("the top level is not a dictionary");
        values_ = *dictionary;
    } catch (const std::exception& failure) {
        // Start empty but keep the unreadable file aside under a name of its own: an earlier one may
        // hold settings someone wants back.
        auto aside = file_;
        aside += ".unreadable";
        // Tries names until one is free: if ".unreadable" and ".unreadable-2" both exist, the file
        // goes to ".unreadable-3".
        for (int copy = 2; files::exists(aside); ++copy) {
            aside = file_;
            aside += ".unreadable-" + std::to_string(copy);
        }
        files::moveItem(file_, aside);
        std::cerr << "UserDefaults: could not read " << file_ << " (" << failure.what() << "); kept it as " << aside
                  << " and started empty\n";
    }
}

// Expects mutex_ to be held by the caller and values_ to contain the change already. The cost
// grows with the whole dictionary, not with the one key.
bool UserDefaults::save(const std::string& key, std::optional<Value> previous) {
    const auto bytes = nlohmann::json::to_cbor(Value(values_).toJson());
    Error error;
    // The file may hold tokens: only its owner may read it.
    lastWriteSucceeded_ = files::writeAtomically(file_, std::span<const std::uint8_t>(bytes), &error, true);
    if (lastWriteSucceeded_) return true;
    // Reads keep answering what the file holds, so nobody is shown a change that a restart would undo.
    if (previous) {
        values_[key] = std::move(*previous);
    } else {
        values_.erase(key);
    }
    std::cerr << "UserDefaults: could not store \"" << key
              << "\", kept the stored settings: " << error.localizedDescription() << "\n";
    return false;
}

// Returns a copy, so the result stays usable after the lock is gone and another thread changes the
// key. The mutex is not recursive, so code that already holds it must not call this or the getters
// built on it.
std::optional<Value> UserDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::int64_t UserDefaults::integer(const std::string& key) const {
    const auto value = object(key);
    if (!value) return 0;
    // Covers bools and doubles as well: true reads as 1, and 3.9 is cut to 3.
    if (auto number = value->numberAsInteger()) return *number;
    if (const auto* text = value->asString()) return numbers::integerValue(*text);
    return 0;
}

double UserDefaults::doubleValue(const std::string& key) const {
    const auto value = object(key);
    if (!value) return 0;
    if (auto number = value->numberAsDouble()) return *number;
    if (const auto* text = value->asString()) return numbers::doubleValue(*text);
    return 0;
}

bool UserDefaults::boolValue(const std::string& key) const {
    const auto value = object(key);
    if (!value) return false;
    // Compared as a double so that 0.5 is true; going through the integer form would cut it to 0
    // and give false.
    if (auto number = value->numberAsDouble()) return *number != 0;
    if (const auto* text = value->asString()) {
        // These four spellings match exactly; any other text is true only if it parses to a
        // non-zero integer.
        if (*text == "YES" || *text == "yes" || *text == "true" || *text == "TRUE") return true;
        return numbers::integerValue(*text) != 0;
    }
    return false;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
    const auto value = object(key);
    if (!value) return std::nullopt;
    if (const auto* text = value->asString()) return *text;
    // Numbers read as their text, as the platform does.
    if (const auto* b = value->asBool()) return *b ? "1" : "0";
    if (const auto* i = value->asInteger()) return std::to_string(*i);
    if (const auto* d = value->asDouble()) return numbers::format(*d);
    return std::nullopt;
}

std::optional<Value::Data> UserDefaults::data(const std::string& key) const {
    const auto value = object(key);
    if (value && value->asData()) return *value->asData();
    return std::nullopt;
}

std::optional<Value::Dictionary> UserDefaults::dictionary(const std::string& key) const {
    const auto value = object(key);
    if (value && value->asDictionary()) return *value->asDictionary();
    return std::nullopt;
}

std::optional<Value::Array> UserDefaults::array(const std::string& key) const {
    const auto value = object(key);
    if (value && value->asArray()) return *value->asArray();
    return std::nullopt;
}

bool UserDefaults::holdsInteger(const std::string& key) const {
    const auto value = object(key);
    return value && value->isInteger();
}

void UserDefaults::set(const std::string& key, Value value) {
    if (value.isNull()) {
        // Must happen before the lock below is taken, because remove() locks the same
        // non-recursive mutex.
        remove(key);
        return;
    }
    std::lock_guard lock(mutex_);
    // A new key gets a null Value here. Null is passed on as "no previous value", so a failed save
    // erases the key instead of leaving a null entry behind.
    auto& stored = values_[key];
    std::optional<Value> previous;
    if (!stored.isNull()) previous = std::move(stored);
    stored = std::move(value);
    save(key, std::move(previous));
}

void UserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) return;
    // Taken out before the erase destroys it, since save() needs it to restore the key if the
    // write fails.
    auto previous = std::move(found->second);
    values_.erase(found);
    save(key, std::move(previous));
}

// Writes nothing itself: it reports the flag left by the latest save(), which is true if nothing
// has been written yet.
bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    return lastWriteSucceeded_;
}

}  // namespace platform
