/*
 * Wraps one SQLite connection: open creates it and registers the text search function, prepare
 * lends out compiled statements, and a Statement steps through rows and reads typed values.
 * Compiled statements belong to a cache keyed by their SQL text; a Statement only borrows one and
 * resets it when destroyed. Two live Statements of the same text would share one cursor, so the
 * first must be gone before that text is prepared again.
 */
#include "platform/store/SqliteDatabase.h"

#include <utility>

#include "platform/foundation/UnicodeForms.h"

namespace platform::detail {
namespace {

// Statements differ by shape, not by value; lists of many lengths could still grow the cache.
constexpr std::size_t kMaxCachedStatements = 256;

std::string_view textArgument(sqlite3_value* argument) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argument));
    // The text is fetched before its length: sqlite3_value_text may convert the value, and the
    // byte count must be that of the result.
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(argument))) : std::string_view();
}

void foldedContains(sqlite3_context* context, int, sqlite3_value** arguments) {
    // NULL gives 0 instead of SQL's usual NULL, so NOT around the call still yields true.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL || sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    // Searches call this for every row: the folded text goes into a buffer kept by the thread.
    thread_local std::string folded;
    folded.clear();
    appendFoldedForSearch(textArgument(arguments[0]), folded);
    const std::string_view needle = textArgument(arguments[1]);
    sqlite3_result_int(context, !needle.empty() && folded.find(needle) != std::string::npos);
}

bool bind(sqlite3_stmt* statement, int index, const Value& value) {
    if (value.isNull()) return sqlite3_bind_null(statement, index) == SQLITE_OK;
    if (value.isBool() || value.isInteger())
        return sqlite3_bind_int64(statement, index, *value.numberAsInteger()) == SQLITE_OK;
    if (value.isDouble()) return sqlite3_bind_double(statement, index, *value.asDouble()) == SQLITE_OK;
    if (const auto* text = value.asString()) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's values need not outlive
        // prepare.
        return sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
               SQLITE_OK;
    }
    if (const auto* data = value.asData()) {
        // An empty buffer is still data, not absent: SQLite needs a non-null pointer for that.
        static const std::uint8_t empty = 0;
        return sqlite3_bind_blob64(statement, index, data->empty() ? &empty : data->data(), data->size(),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    }
    return false;
}

}  // namespace

SqliteDatabase::Statement::~Statement() {
    if (!statement_) return;
    // Without the reset, SQLite would refuse new bindings on a statement left midway through its
    // rows. A reset keeps the old values, so they are cleared separately.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

bool SqliteDatabase::Statement::step(bool& failed) {
    const int result = sqlite3_step(statement_);
    // A false result means either the end of the rows or an error; failed tells them apart, so a
    // loop must check it afterwards.
    failed = result != SQLITE_ROW && result != SQLITE_DONE;
    return result == SQLITE_ROW;
}

bool SqliteDatabase::Statement::run() {
    bool failed = false;
    while (step(failed)) {
    }
    return !failed;
}

Value SqliteDatabase::Statement::column(int index, AttributeType type) const {
    // Asked before any read, because a read may convert the value and leave its type undefined.
    // Only text and data come back absent: NULL in a number or flag column reads as 0, 0.0 or
    // false.
    const bool absent = sqlite3_column_type(statement_, index) == SQLITE_NULL;
    switch (type) {
        case AttributeType::integer:
            return Value(static_cast<std::int64_t>(sqlite3_column_int64(statement_, index)));
        case AttributeType::floatingPoint:
            return Value(sqlite3_column_double(statement_, index));
        case AttributeType::flag:
            return Value(sqlite3_column_int64(statement_, index) != 0);
        case AttributeType::text: {
            if (absent) return Value();
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
            return Value(
                std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement_, index))));
        }
        case AttributeType::data: {
            if (absent) return Value();
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, index));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, index));
            // SQLite returns a null pointer for an empty blob; that becomes empty data, distinct
            // from the absent value returned above.
            return Value(Value::Data(bytes, bytes + (bytes ? size : 0)));
        }
    }
    return Value();
}

std::int64_t SqliteDatabase::Statement::integer(int index) const { return sqlite3_column_int64(statement_, index); }

std::optional<std::int64_t> SqliteDatabase::Statement::optionalInteger(int index) const {
    if (sqlite3_column_type(statement_, index) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(statement_, index);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::filesystem::path& file, std::string& message) {
    sqlite3* connection = nullptr;
    // The coordinator's lock guards the connection, so SQLite's own per-call locking is not needed.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &connection, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a connection, which carries the message and has to be
        // closed. The message belongs to the connection, so it is copied first.
        message = connection ? sqlite3_errmsg(connection) : "out of memory";
        sqlite3_close(connection);
        return nullptr;
    }
    if (sqlite3_create_function_v2(connection, kFoldedContainsFunction, 2,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, foldedContains,
                                   nullptr, nullptr, nullptr) != SQLITE_OK) {
        message = sqlite3_errmsg(connection);
        sqlite3_close(connection);
        return nullptr;
    }
    return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(connection));
}

SqliteDatabase::~SqliteDatabase() {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(connection_);
}

bool SqliteDatabase::execute(const std::string& sql) {
    return sqlite3_exec(connection_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<SqliteDatabase::Statement> SqliteDatabase::prepare(const std::string& sql,
                                                                 const std::vector<Value>& bindings) {
    auto cached = statements_.find(sql);
    if (cached == statements_.end()) {
        if (statements_.size() >= kMaxCachedStatements) {
            // Emptying the cache frees every statement in it, so no Statement may still be in use
            // at that point. The cache is dropped whole: the 257th distinct text leaves only
            // itself.
            for (auto& [text, statement] : statements_) sqlite3_finalize(statement);
            statements_.clear();
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(connection_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(statement);
            return std::nullopt;
        }
        cached = statements_.emplace(sql, statement).first;
    }
    // Wrapped before binding, so that if a value fails to bind, the destructor clears those
    // already bound. SQLite counts parameters from 1, hence i + 1 below.
    Statement prepared(cached->second);
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        if (!bind(cached->second, static_cast<int>(i + 1), bindings[i])) return std::nullopt;
    }
    return prepared;
}

// Describes the latest call on the connection, so it has to be read before another is made.
std::string SqliteDatabase::lastMessage() const { return sqlite3_errmsg(connection_); }

}  // namespace platform::detail
