#include "platform/store/PersistentStoreCoordinator.h"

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
using detail::sqlName;
using detail::SqliteDatabase;

void fail(Error* error, StoreErrorCode code, const std::string& description) {
    if (error) *error = storeError(code, description);
}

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

Value keyValue(const std::optional<std::int64_t>& key) {
    Value value;
    if (key) value = Value(*key);
    return value;
}

std::string orderBy(const EntityDescription& entity, const std::vector<SortDescriptor>& sortDescriptors) {
    std::string clause = " ORDER BY ";
    for (const auto& sort : sortDescriptors) {
        const auto path = detail::resolveKeyPath(entity, sort.key);
        if (!path.steps.empty()) throw std::invalid_argument("sort key \"" + sort.key + "\" is not an attribute");
        clause += "t0." + sqlName(sort.key) + (sort.ascending ? " ASC, " : " DESC, ");
    }
    return clause + "t0." + kPrimaryKeyColumn;
}

}  // namespace

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model)
    : model_(std::move(model)) {}

PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

bool PersistentStoreCoordinator::addStore(const std::filesystem::path& file, Error* error) {
    std::lock_guard lock(mutex_);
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
        database_ = std::move(database);
        bool ready = database_->execute("BEGIN IMMEDIATE");
        for (const auto& statement : detail::schemaStatements(*model_)) ready = ready && database_->execute(statement);
        ready = ready && addMissingColumns(message) && loadIdentityAndKeys(message) && database_->execute("COMMIT");
        if (!ready) {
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
    for (const EntityDescription* entity : model_->entities()) {
        std::set<std::string> existing;
        auto info = database_->prepare("PRAGMA table_info(" + sqlName(entity->name()) + ")", {});
        if (!info) return false;
        bool failed = false;
        while (info->step(failed)) existing.insert(*info->column(1, AttributeType::text).asString());
        if (failed) return false;
        for (const auto& column : detail::columns(*entity)) {
            if (existing.count(column.name)) continue;
            if (!database_->execute("ALTER TABLE " + sqlName(entity->name()) + " ADD COLUMN " + sqlName(column.name) + " " +
                                    column.declaration)) {
                message = database_->lastMessage();
                return false;
            }
        }
    }
    return true;
}

bool PersistentStoreCoordinator::loadIdentityAndKeys(std::string& message) {
    {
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
        identifier_ = randomUuidString();
        auto write = database_->prepare("INSERT OR REPLACE INTO Z_METADATA (Z_KEY, Z_VALUE) VALUES ('identifier', ?)",
                                        {Value(identifier_)});
        if (!write || !write->run()) return false;
    }
    for (const EntityDescription* entity : model_->entities()) {
        auto maximum = database_->prepare("SELECT max(" + std::string(kPrimaryKeyColumn) + ") FROM " + sqlName(entity->name()), {});
        if (!maximum) return false;
        bool failed = false;
        lastKeys_[entity] = maximum->step(failed) ? maximum->optionalInteger(0).value_or(0) : 0;
        if (failed) return false;
    }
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

std::int64_t PersistentStoreCoordinator::newPrimaryKey(const EntityDescription& entity) {
    std::lock_guard lock(mutex_);
    return ++lastKeys_[&entity];
}

bool PersistentStoreCoordinator::requireStore(Error* error) const {
    if (database_) return true;
    fail(error, StoreErrorCode::noStore, "the store is not loaded");
    return false;
}

std::optional<std::vector<StoredRow>> PersistentStoreCoordinator::fetchRows(
    const EntityDescription& entity, const std::optional<Predicate>& predicate,
    const std::vector<SortDescriptor>& sortDescriptors, Error* error) {
    std::string sql = "SELECT " + detail::selectList(entity, "t0") + " FROM " + sqlName(entity.name()) + " t0";
    std::vector<Value> bindings;
    try {
        if (predicate) {
            auto condition = detail::sqlCondition(*predicate, entity, "t0");
            sql += " WHERE " + condition.text;
            bindings = std::move(condition.bindings);
        }
        sql += orderBy(entity, sortDescriptors);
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
    while (statement->step(failed)) rows.push_back(readRow(entity, *statement));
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
    if (!statement || failed) {
        fail(error, StoreErrorCode::readFailed, database_->lastMessage());
    } else {
        fail(error, StoreErrorCode::objectNotFound, "no stored " + entity.name() + " has that id");
    }
    return std::nullopt;
}

std::optional<std::vector<std::int64_t>> PersistentStoreCoordinator::destinationKeys(const EntityDescription& entity,
                                                                                    std::size_t relationship,
                                                                                    std::int64_t primaryKey,
                                                                                    Error* error) {
    const RelationshipDescription& description = entity.relationships().at(relationship);
    std::string sql;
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

bool PersistentStoreCoordinator::write(const StoreChanges& changes, Error* error) {
    std::lock_guard lock(mutex_);
    if (!requireStore(error)) return false;
    if (!database_->execute("BEGIN IMMEDIATE")) {
        fail(error, StoreErrorCode::saveFailed, database_->lastMessage());
        return false;
    }
    if (writeAll(changes) && database_->execute("COMMIT")) return true;
    fail(error, StoreErrorCode::saveFailed, database_->lastMessage());
    database_->execute("ROLLBACK");
    return false;
}

bool PersistentStoreCoordinator::writeAll(const StoreChanges& changes) {
    const auto run = [this](const std::string& sql, const std::vector<Value>& bindings) {
        auto statement = database_->prepare(sql, bindings);
        return statement && statement->run();
    };
    for (const auto& [entity, row] : changes.inserts) {
        std::string names = kPrimaryKeyColumn;
        std::string marks = "?";
        std::vector<Value> bindings{Value(row.primaryKey)};
        for (std::size_t i = 0; i < entity->attributes().size(); ++i) {
            names += ", " + sqlName(entity->attributes()[i].name);
            marks += ", ?";
            bindings.push_back(row.values[i]);
        }
        for (std::size_t i = 0; i < entity->relationships().size(); ++i) {
            if (entity->relationships()[i].toMany) continue;
            names += ", " + sqlName(entity->relationships()[i].name);
            marks += ", ?";
            bindings.push_back(keyValue(row.destinations[i]));
        }
        if (!run("INSERT INTO " + sqlName(entity->name()) + " (" + names + ") VALUES (" + marks + ")", bindings)) return false;
    }
    for (const auto& update : changes.updates) {
        // Only what changed, so values another context saved meanwhile stay.
        std::string assignments;
        std::vector<Value> bindings;
        const auto assign = [&](const std::string& column, Value value) {
            if (!assignments.empty()) assignments += ", ";
            assignments += sqlName(column);
            assignments += " = ?";
            bindings.push_back(std::move(value));
        };
        for (const auto& [index, value] : update.values) assign(update.entity->attributes()[index].name, value);
        for (const auto& [index, key] : update.destinations) assign(update.entity->relationships()[index].name, keyValue(key));
        if (assignments.empty()) continue;
        bindings.push_back(Value(update.primaryKey));
        if (!run("UPDATE " + sqlName(update.entity->name()) + " SET " + assignments + " WHERE " + kPrimaryKeyColumn + " = ?",
                 bindings)) {
            return false;
        }
    }
    for (const auto& link : changes.linksAdded) {
        const auto join = detail::joinTable(*link.entity, *link.relationship);
        if (!run("INSERT OR IGNORE INTO " + join.table + " (" + join.sourceColumn + ", " + join.destinationColumn +
                     ") VALUES (?, ?)",
                 {Value(link.source), Value(link.destination)})) {
            return false;
        }
    }
    for (const auto& link : changes.linksRemoved) {
        const auto join = detail::joinTable(*link.entity, *link.relationship);
        if (!run("DELETE FROM " + join.table + " WHERE " + join.sourceColumn + " = ? AND " + join.destinationColumn + " = ?",
                 {Value(link.source), Value(link.destination)})) {
            return false;
        }
    }
    for (const auto& [entity, key] : changes.deletes) {
        if (!run("DELETE FROM " + sqlName(entity->name()) + " WHERE " + kPrimaryKeyColumn + " = ?", {Value(key)})) return false;
        for (const auto& relationship : entity->relationships()) {
            if (!relationship.toMany || !relationship.inverse->toMany) continue;
            const auto join = detail::joinTable(*entity, relationship);
            if (!run("DELETE FROM " + join.table + " WHERE " + join.sourceColumn + " = ?", {Value(key)})) return false;
        }
    }
    return true;
}

}  // namespace platform
