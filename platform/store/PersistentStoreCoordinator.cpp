/*
 * Keeps the one SQLite database behind all contexts and turns fetches and saves into SQL. addStore
 * must succeed first: it creates or extends the tables, then loads the store's identifier and the
 * highest key of each entity. Reads return plain rows and keys, not objects, and write applies a
 * whole set of changes in one transaction. One mutex guards the database, the identifier and the
 * key counters, so contexts on different queues take turns; the private helpers expect it to be
 * held already.
 */
#include "platform/store/PersistentStoreCoordinator.h"

#include <map>
#include <set>
#include <stdexcept>

#include "platform/foundation/Files.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/KeyPaths.h"
#include "platform/store/PredicateSql.h"
#include "platform/store/SqliteDatabase.h"
#include "platform/store/StoreError.h"
#include "platform/store/StoreSchema.h"

namespace platform {
namespace {

using detail::kPrimaryKeyColumn;
using detail::SqliteDatabase;
using detail::sqlName;

void fail(Error* error, StoreErrorCode code, const std::string& description) {
    if (error) *error = storeError(code, description);
}

// The column positions must match the select list: the key, then the attributes, then the to-one
// relationships. A to-many relationship has no column but still gets an empty entry, so
// destinations keeps the numbering of relationships(). With two attributes, a to-many and a
// to-one, the to-one is read from column 3 and stored at destinations[1].
StoredRow readRow(const EntityDescription& entity, const SqliteDatabase::Statement& statement) {
    StoredRow row;
    row.primaryKey = statement.integer(0);
    int column = 1;
    for (const auto& attribute : entity.attributes()) row.values.push_back(statement.column(column++, attribute.type));
    for (const auto& relationship : entity.relationships()) {
        row.destinations.push_back(relationship.toMany ? std::nullopt : statement.optionalInteger(column++));
    }
    return row;
}

// No key gives an empty Value, so a to-one relationship without destination is stored as no value
// rather than as key 0.
Value keyValue(const std::optional<std::int64_t>& key) {
    Value value;
    if (key) value = Value(*key);
    return value;
}

}  // namespace

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model)
    : model_(std::move(model)) {}

PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

bool PersistentStoreCoordinator::addStore(const std::filesystem::path& file, Error* error) {
    std::lock_guard lock(mutex_);
    // A second store is refused because the identifier and key counters belong to a single file.
    if (database_) {
        fail(error, StoreErrorCode::openFailed, "the coordinator has a store already");
        return false;
    }
    Error folderError;
    if (!files::createDirectory(file.parent_path(), &folderError)) {
        fail(error, StoreErrorCode::openFailed, folderError.localizedDescription());
        return false;
    }
    std::string message;
    auto database = SqliteDatabase::open(file, message);
    if (database) {
        // The database becomes the member before it is ready because the helpers below work on
        // database_. If a step fails it is reset again, so hasStore stays false and addStore can
        // be tried anew.
        database_ = std::move(database);
        // Taking SQLite's write lock at the start keeps another connection from changing the
        // tables between the check for missing columns and their creation. It also means a failed
        // upgrade leaves the file as it was.
        bool ready = database_->execute("BEGIN IMMEDIATE");
        // These statements run on every opening, for existing files too. After the first failure
        // the rest are skipped.
        for (const auto& statement : detail::schemaStatements(*model_)) ready = ready && database_->execute(statement);
        ready = ready && addMissingColumns(message) && loadIdentityAndKeys(message) && database_->execute("COMMIT");
        if (!ready) {
            // Helpers may leave the message empty, and then the database's own text is used. It is
            // fetched before ROLLBACK, which could replace it.
            if (message.empty()) message = database_->lastMessage();
            database_->execute("ROLLBACK");
            database_.reset();
        }
    }
    if (!database_) {
        fail(error, StoreErrorCode::openFailed, "cannot open the store at " + file.string() + ": " + message);
        return false;
    }
    return true;
}

// A model that gained attributes or to-one relationships since the file was made: the file
// gets the new columns, holding nothing (0 or false for numbers and flags).
bool PersistentStoreCoordinator::addMissingColumns(std::string& message) {
    // Runs after the schema statements, so each entity's table exists by now. Columns are compared
    // by name only, and those the model no longer has are left in the table.
    for (const EntityDescription* entity : model_->entities()) {
        std::set<std::string> existing;
        {
            // Column 1 of each table_info row is the column's name.
            auto info = database_->prepare("PRAGMA table_info(" + sqlName(entity->name()) + ")", {});
            if (!info) return false;
            bool failed = false;
            while (info->step(failed)) existing.insert(*info->column(1, AttributeType::text).asString());
            if (failed) return false;
        }  // the statement is reset before the table changes
        for (const auto& column : detail::columns(*entity)) {
            if (existing.count(column.name)) continue;
            if (!database_->execute("ALTER TABLE " + sqlName(entity->name()) + " ADD COLUMN " + sqlName(column.name) +
                                    " " + column.declaration)) {
                message = database_->lastMessage();
                return false;
            }
        }
    }
    return true;
}

bool PersistentStoreCoordinator::loadIdentityAndKeys(std::string& message) {
    {
        // The inner block ends the read statement before anything is written.
        auto read = database_->prepare("SELECT Z_VALUE FROM Z_METADATA WHERE Z_KEY = 'identifier'", {});
        if (!read) return false;
        bool failed = false;
        if (read->step(failed)) {
            const Value stored = read->column(0, AttributeType::text);
            if (stored.isString()) identifier_ = *stored.asString();
        }
        if (failed) return false;
    }
    if (identifier_.empty()) {
        // A new file gets its identifier once; later openings read the same one back. It is
        // written in the transaction of addStore, so it is stored together with the tables or not
        // at all.
        identifier_ = randomUuidString();
        auto write = database_->prepare("INSERT OR REPLACE INTO Z_METADATA (Z_KEY, Z_VALUE) VALUES ('identifier', ?)",
                                        {Value(identifier_)});
        if (!write || !write->run()) return false;
    }
    for (const EntityDescription* entity : model_->entities()) {
        auto maximum = database_->prepare(
            "SELECT max(" + std::string(kPrimaryKeyColumn) + ") FROM " + sqlName(entity->name()), {});
        if (!maximum) return false;
        bool failed = false;
        // On an empty table max gives NULL, which counts as 0, so the first new key is 1. If the
        // highest stored key is 41, the next one is 42.
        lastKeys_[entity] = maximum->step(failed) ? maximum->optionalInteger(0).value_or(0) : 0;
        if (failed) return false;
    }
    // With the message empty, a COMMIT that fails next is reported with the database's own text.
    message.clear();
    return true;
}

bool PersistentStoreCoordinator::hasStore() const {
    std::lock_guard lock(mutex_);
    return database_ != nullptr;
}

std::string PersistentStoreCoordinator::storeIdentifier() const {
    std::lock_guard lock(mutex_);
    return identifier_;
}

// Keys are given at insertion, before anything is saved, and the lock keeps two contexts from
// getting the same one. A key whose object is never saved leaves a gap. Counters are found by the
// entity's address, so the entity must be the model's own.
std::int64_t PersistentStoreCoordinator::newPrimaryKey(const EntityDescription& entity) {
    std::lock_guard lock(mutex_);
    return ++lastKeys_[&entity];
}

// Does not lock; the caller holds mutex_ and keeps it while using the database.
bool PersistentStoreCoordinator::requireStore(Error* error) const {
    if (database_) return true;
    fail(error, StoreErrorCode::noStore, "the store is not loaded");
    return false;
}

// Returns the matching rows in the database's order. For keys the caller already holds, a row
// carries only its key, with empty values and destinations, so the caller must test for that
// before reading them. isHeld is called with mutex_ locked.
std::optional<std::vector<StoredRow>> PersistentStoreCoordinator::fetchRows(
    const EntityDescription& entity, const std::optional<Predicate>& predicate,
    const std::function<bool(std::int64_t)>& isHeld, Error* error) {
    std::string sql = "SELECT " + detail::selectList(entity, "t0") + " FROM " + sqlName(entity.name()) + " t0";
    std::vector<Value> bindings;
    // A predicate that cannot be put into SQL throws; here that becomes an invalidRequest error,
    // before the lock is taken or the database touched. Predicate values go in as bindings, not as
    // SQL text.
    try {
        if (predicate) {
            auto condition = detail::sqlCondition(*predicate, entity, "t0");
            sql += " WHERE " + condition.text;
            bindings = std::move(condition.bindings);
        }
    } catch (const std::invalid_argument& invalid) {
        fail(error, StoreErrorCode::invalidRequest, invalid.what());
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    if (!requireStore(error)) return std::nullopt;
    auto statement = database_->prepare(sql, bindings);
    if (!statement) {
        fail(error, StoreErrorCode::readFailed, database_->lastMessage());
        return std::nullopt;
    }
    std::vector<StoredRow> rows;
    bool failed = false;
    while (statement->step(failed)) {
        // SQLite decodes the columns of a row only when they are read.
        const std::int64_t key = statement->integer(0);
        rows.push_back(isHeld(key) ? StoredRow{key, {}, {}} : readRow(entity, *statement));
    }
    // The loop ends both at the last row and on an error; only the flag tells them apart. Rows
    // read before an error are dropped, so a caller never takes part of a result for the whole.
    if (failed) {
        fail(error, StoreErrorCode::readFailed, database_->lastMessage());
        return std::nullopt;
    }
    return rows;
}

std::optional<StoredRow> PersistentStoreCoordinator::fetchRow(const EntityDescription& entity, std::int64_t primaryKey,
                                                              Error* error) {
    const std::string sql = "SELECT " + detail::selectList(entity, "t0") + " FROM " + sqlName(entity.name()) +
                            " t0 WHERE t0." + kPrimaryKeyColumn + " = ?";
    std::lock_guard lock(mutex_);
    if (!requireStore(error)) return std::nullopt;
    auto statement = database_->prepare(sql, {Value(primaryKey)});
    bool failed = false;
    if (statement && statement->step(failed)) return readRow(entity, *statement);
    // No row without a failure means the object does not exist, which callers can tell from a read
    // error by its code.
    if (!statement || failed) {
        fail(error, StoreErrorCode::readFailed, database_->lastMessage());
    } else {
        fail(error, StoreErrorCode::objectNotFound, "no stored " + entity.name() + " has that id");
    }
    return std::nullopt;
}

// Finds the keys a to-many relationship reaches. It needs a relationship with an inverse, which
// the model guarantees for to-many ones; an index out of range throws from at().
std::optional<std::vector<std::int64_t>> PersistentStoreCoordinator::destinationKeys(const EntityDescription& entity,
                                                                                     std::size_t relationship,
                                                                                     std::int64_t primaryKey,
                                                                                     Error* error) {
    const RelationshipDescription& description = entity.relationships().at(relationship);
    std::string sql;
    // When both sides are to-many, the pairs are in a join table. Otherwise the destination's row
    // holds the key: for Shelf.books with the to-one inverse Book.shelf, the books of shelf 7 are
    // the Book rows whose shelf column is 7.
    if (description.inverse->toMany) {
        const auto join = detail::joinTable(entity, description);
        sql = "SELECT " + join.destinationColumn + " FROM " + join.table + " WHERE " + join.sourceColumn + " = ?";
    } else {
        sql = "SELECT " + std::string(kPrimaryKeyColumn) + " FROM " + sqlName(description.destination->name()) +
              " WHERE " + sqlName(description.inverse->name) + " = ? ORDER BY " + kPrimaryKeyColumn;
    }
    std::lock_guard lock(mutex_);
    if (!requireStore(error)) return std::nullopt;
    auto statement = database_->prepare(sql, {Value(primaryKey)});
    if (!statement) {
        fail(error, StoreErrorCode::readFailed, database_->lastMessage());
        return std::nullopt;
    }
    std::vector<std::int64_t> keys;
    bool failed = false;
    while (statement->step(failed)) keys.push_back(statement->integer(0));
    if (failed) {
        fail(error, StoreErrorCode::readFailed, database_->lastMessage());
        return std::nullopt;
    }
    return keys;
}

// Takes the changes by value because writeAll moves the values out of them, even when the save
// then fails.
bool PersistentStoreCoordinator::write(StoreChanges changes, Error* error) {
    std::lock_guard lock(mutex_);
    if (!requireStore(error)) return false;
    if (!database_->execute("BEGIN IMMEDIATE")) {
        fail(error, StoreErrorCode::saveFailed, database_->lastMessage());
        return false;
    }
    // A COMMIT that fails counts like a failed statement: the transaction is rolled back. The
    // error text is taken first, since ROLLBACK could replace it.
    if (writeAll(changes) && database_->execute("COMMIT")) return true;
    fail(error, StoreErrorCode::saveFailed, database_->lastMessage());
    database_->execute("ROLLBACK");
    return false;
}

// Must run inside the transaction opened by write: it stops at the first failing statement and
// leaves the earlier ones for the caller to roll back. The order is inserts, updates, links,
// deletes, so the rows of new objects exist before links name them, and the deletes at the end
// also clear links added in the same save.
bool PersistentStoreCoordinator::writeAll(StoreChanges& changes) {
    const auto run = [this](const std::string& sql, const std::vector<Value>& bindings) {
        auto statement = database_->prepare(sql, bindings);
        return statement && statement->run();
    };
    // Statement texts are made once per entity or relationship, not once per row.
    enum class Kind { insert, addLink, removeLink };
    // Keyed by the address of the entity or relationship together with the kind, since one
    // relationship needs both an add and a remove text. References into a std::map stay valid as
    // it grows, so text can return one.
    std::map<std::pair<const void*, Kind>, std::string> texts;
    const auto text = [&texts](const void* owner, Kind kind, const auto& make) -> const std::string& {
        std::string& made = texts[{owner, kind}];
        if (made.empty()) made = make();
        return made;
    };
    for (auto& [entity, row] : changes.inserts) {
        // Bindings go by position: the key, the attributes, then the to-one relationships, each in
        // the model's order. To-many relationships are skipped without leaving a gap.
        std::vector<Value> bindings{Value(row.primaryKey)};
        for (auto& value : row.values) bindings.push_back(std::move(value));
        for (std::size_t i = 0; i < entity->relationships().size(); ++i) {
            if (!entity->relationships()[i].toMany) bindings.push_back(keyValue(row.destinations[i]));
        }
        if (!run(text(entity, Kind::insert, [&] { return detail::insertStatement(*entity); }), bindings)) return false;
    }
    for (auto& update : changes.updates) {
        // Only what changed, so values another context saved meanwhile stay.
        std::string assignments;
        std::vector<Value> bindings;
        // Adds one column and its binding together, so placeholders and values stay in step.
        // Changing title and shelf gives two assignments joined by a comma and two bindings, and
        // the key for WHERE follows as the third.
        const auto assign = [&](const std::string& column, Value value) {
            if (!assignments.empty()) assignments += ", ";
            assignments += sqlName(column);
            assignments += " = ?";
            bindings.push_back(std::move(value));
        };
        for (auto& [index, value] : update.values) assign(update.entity->attributes()[index].name, std::move(value));
        for (const auto& [index, key] : update.destinations)
            assign(update.entity->relationships()[index].name, keyValue(key));
        // An UPDATE with nothing after SET is not valid SQL, so an update without values or to-one
        // destinations is passed over.
        if (assignments.empty()) continue;
        bindings.push_back(Value(update.primaryKey));
        if (!run("UPDATE " + sqlName(update.entity->name()) + " SET " + assignments + " WHERE " + kPrimaryKeyColumn +
                     " = ?",
                 bindings)) {
            return false;
        }
    }
    for (const bool adding : {true, false}) {
        for (const auto& link : adding ? changes.linksAdded : changes.linksRemoved) {
            const auto& sql = text(link.relationship, adding ? Kind::addLink : Kind::removeLink,
                                   [&] { return detail::linkStatement(*link.entity, *link.relationship, adding); });
            if (!run(sql, {Value(link.source), Value(link.destination)})) return false;
        }
    }
    for (const auto& [entity, key] : changes.deletes) {
        if (!run("DELETE FROM " + sqlName(entity->name()) + " WHERE " + kPrimaryKeyColumn + " = ?", {Value(key)}))
            return false;
        // The join table rows of a deleted object would otherwise go on naming its key. Only
        // relationships that are to-many on both sides have such rows.
        for (const auto& relationship : entity->relationships()) {
            // The toMany test must come first: a to-one relationship may have no inverse, and its
            // pointer is then null.
            if (!relationship.toMany || !relationship.inverse->toMany) continue;
            const auto join = detail::joinTable(*entity, relationship);
            if (!run("DELETE FROM " + join.table + " WHERE " + join.sourceColumn + " = ?", {Value(key)})) return false;
        }
    }
    return true;
}

}  // namespace platform
