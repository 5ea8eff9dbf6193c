/*
 * Turns a model into SQL text; running it is left to the caller. columns() fixes one column order,
 * attributes first and then to-one relationships, and the create, select and insert statements all
 * follow it, so values bound or read by position must too. joinTable() gives both sides of a
 * many-to-many relationship one table with the column roles swapped, and linkStatement() and
 * schemaStatements() rely on that.
 */
#include "platform/store/StoreSchema.h"

#include <set>

namespace platform::detail {
namespace {

// Numbers and flags can't be NULL and default to 0, while TEXT and BLOB columns accept NULL, which
// is how an absent text or data is stored.
const char* declaration(AttributeType type) {
    switch (type) {
        case AttributeType::text:
            return "TEXT";
        case AttributeType::data:
            return "BLOB";
        case AttributeType::floatingPoint:
            return "REAL NOT NULL DEFAULT 0";
        case AttributeType::integer:
        case AttributeType::flag:
            return "INTEGER NOT NULL DEFAULT 0";
    }
    return "";
}

// For table Book and column shelf the index is named "Z_Book_shelf".
std::string index(const std::string& table, const std::string& column) {
    return "CREATE INDEX IF NOT EXISTS " + sqlName("Z_" + table + "_" + column) + " ON " + sqlName(table) + " (" +
           sqlName(column) + ")";
}

}  // namespace

// Adds the outer quotes and escapes nothing, so the identifier must not contain a double quote.
std::string sqlName(std::string_view identifier) {
    std::string name = "\"";
    name += identifier;
    return name + "\"";
}

JoinTable joinTable(const EntityDescription& entity, const RelationshipDescription& relationship) {
    // Both sides name the one table after the side whose "Entity.relationship" sorts first.
    const std::string mine = entity.name() + "." + relationship.name;
    // Destination and inverse are dereferenced unchecked, so both must be set.
    const std::string theirs = relationship.destination->name() + "." + relationship.inverse->name;
    // For Book.tags with inverse Tag.books, "Book.tags" sorts first, so both calls give
    // "Z_Book_tags". Called from Book the source column is Z_OWNER; called from Tag it is Z_OTHER.
    const bool owner = mine <= theirs;
    const std::string& ownerEntity = owner ? entity.name() : relationship.destination->name();
    const std::string& ownerRelationship = owner ? relationship.name : relationship.inverse->name;
    return JoinTable{sqlName("Z_" + ownerEntity + "_" + ownerRelationship), owner ? "Z_OWNER" : "Z_OTHER",
                     owner ? "Z_OTHER" : "Z_OWNER"};
}

std::vector<Column> columns(const EntityDescription& entity) {
    std::vector<Column> all;
    for (const auto& attribute : entity.attributes()) all.push_back({attribute.name, declaration(attribute.type)});
    for (const auto& relationship : entity.relationships()) {
        // Has no NOT NULL, so a row can be stored without a destination.
        if (!relationship.toMany) all.push_back({relationship.name, "INTEGER"});
    }
    return all;
}

std::string selectList(const EntityDescription& entity, const std::string& alias) {
    // The key is result column 0, so the model's columns start at 1.
    std::string list = alias + "." + kPrimaryKeyColumn;
    for (const auto& column : columns(entity)) list += ", " + alias + "." + sqlName(column.name);
    return list;
}

std::string insertStatement(const EntityDescription& entity) {
    std::string names = kPrimaryKeyColumn;
    std::string marks = "?";
    for (const auto& column : columns(entity)) {
        names += ", " + sqlName(column.name);
        // One mark per name keeps the bindings in step: the key first, then the values in
        // columns() order.
        marks += ", ?";
    }
    return "INSERT INTO " + sqlName(entity.name()) + " (" + names + ") VALUES (" + marks + ")";
}

std::string linkStatement(const EntityDescription& entity, const RelationshipDescription& relationship, bool add) {
    const JoinTable join = joinTable(entity, relationship);
    if (add) {
        // The pair is the join table's primary key, so adding a link that exists is ignored
        // instead of failing.
        return "INSERT OR IGNORE INTO " + join.table + " (" + join.sourceColumn + ", " + join.destinationColumn +
               ") VALUES (?, ?)";
    }
    return "DELETE FROM " + join.table + " WHERE " + join.sourceColumn + " = ? AND " + join.destinationColumn + " = ?";
}

std::vector<std::string> schemaStatements(const ManagedObjectModel& model) {
    std::vector<std::string> statements{"CREATE TABLE IF NOT EXISTS Z_METADATA (Z_KEY TEXT PRIMARY KEY, Z_VALUE TEXT)"};
    std::set<std::string> joinTables;
    for (const EntityDescription* entity : model.entities()) {
        std::string create =
            "CREATE TABLE IF NOT EXISTS " + sqlName(entity->name()) + " (" + kPrimaryKeyColumn + " INTEGER PRIMARY KEY";
        for (const auto& column : columns(*entity)) create += ", " + sqlName(column.name) + " " + column.declaration;
        statements.push_back(create + ")");
        for (const auto& attribute : entity->attributes()) {
            if (attribute.indexed) statements.push_back(index(entity->name(), attribute.name));
        }
        for (const auto& relationship : entity->relationships()) {
            // A to-one key whose inverse is to-many is what that to-many relationship is read by.
            if (!relationship.toMany && relationship.inverse && relationship.inverse->toMany) {
                statements.push_back(index(entity->name(), relationship.name));
            }
            if (relationship.toMany && relationship.inverse->toMany) {
                const JoinTable join = joinTable(*entity, relationship);
                // The other side of the relationship arrives at the same table name; its second
                // insert into the set fails and the statements are not repeated.
                if (!joinTables.insert(join.table).second) continue;
                statements.push_back("CREATE TABLE IF NOT EXISTS " + join.table +
                                     " (Z_OWNER INTEGER NOT NULL, Z_OTHER INTEGER NOT NULL, "
                                     "PRIMARY KEY (Z_OWNER, Z_OTHER)) WITHOUT ROWID");
                // The quotes come off before the suffix goes on, so "Z_Book_tags" leads to
                // "Z_Book_tags_OTHER" with the suffix inside the quotes.
                const std::string bare = join.table.substr(1, join.table.size() - 2);
                // The primary key starts with Z_OWNER and can't serve a lookup by Z_OTHER alone,
                // which reading from the other side needs.
                statements.push_back("CREATE INDEX IF NOT EXISTS " + sqlName(bare + "_OTHER") + " ON " + join.table +
                                     " (Z_OTHER)");
            }
        }
    }
    return statements;
}

}  // namespace platform::detail
