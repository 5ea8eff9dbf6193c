#pragma once
// Internal: one SQLite connection with a cache of prepared statements. Not thread-safe: the
// coordinator uses it under its lock.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/store/ManagedObjectModel.h"

namespace platform::detail {

// The SQL function of CONTAINS[cd]: folded_contains(text, folded) is 1 when the text, folded
// (foldedForSearch), contains `folded`, and 0 otherwise (also for an absent text).
inline constexpr const char* kFoldedContainsFunction = "folded_contains";

class SqliteDatabase {
public:
    // A prepared statement with its values bound; reset for its next use when it goes.
    class Statement {
    public:
        explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}
        Statement(Statement&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        Statement& operator=(Statement&&) = delete;
        ~Statement();

        // True while a row is there; false at the end, or on failure with `failed` set.
        bool step(bool& failed);
        Value column(int index, AttributeType type) const;
        std::int64_t integer(int index) const;
        std::optional<std::int64_t> optionalInteger(int index) const;
        // Runs a statement that gives no rows.
        bool run();

    private:
        sqlite3_stmt* statement_;
    };

    // Opens (creating when missing) the file and registers the folding function.
    static std::unique_ptr<SqliteDatabase> open(const std::filesystem::path& file, std::string& message);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    bool execute(const std::string& sql);
    std::optional<Statement> prepare(const std::string& sql, const std::vector<Value>& bindings);
    // SQLite's text for the last failure.
    std::string lastMessage() const;

private:
    explicit SqliteDatabase(sqlite3* connection) : connection_(connection) {}
    sqlite3* connection_;
    std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace platform::detail
