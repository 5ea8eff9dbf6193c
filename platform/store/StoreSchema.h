#pragma once
// Internal: how a model is laid out in SQLite. One table per entity, named as the entity, with the
// primary key Z_PK, one column per attribute and one per to-one relationship (the destination's
// key); a to-many relationship is read through its inverse's column, or, when both sides are
// to-many, through a join table the two sides share. Names come from the model, which allows
// only plain identifiers, and are always quoted.

#include <string>
#include <string_view>
#include <vector>

#include "platform/store/ManagedObjectModel.h"

namespace platform::detail {

inline constexpr const char* kPrimaryKeyColumn = "Z_PK";

std::string sqlName(std::string_view identifier);

struct JoinTable {
    std::string table;              // quoted
    std::string sourceColumn;       // keys of the objects the relationship leaves
    std::string destinationColumn;  // keys of the objects it reaches
};
// For a relationship whose inverse is to-many too.
JoinTable joinTable(const EntityDescription& entity, const RelationshipDescription& relationship);

// A column of an entity's table: its name (unquoted) and its declaration after the name.
struct Column {
    std::string name;
    std::string declaration;
};
std::vector<Column> columns(const EntityDescription& entity);

// "t0"."Z_PK", then every column of `columns(entity)`, for reading rows.
std::string selectList(const EntityDescription& entity, const std::string& alias);

// Inserts a whole row: the key, then every column of `columns(entity)`.
std::string insertStatement(const EntityDescription& entity);
// Adds (or removes) one link of a relationship whose inverse is to-many too: source, destination.
std::string linkStatement(const EntityDescription& entity, const RelationshipDescription& relationship, bool add);

// Tables, join tables and indexes, each created only when missing.
std::vector<std::string> schemaStatements(const ManagedObjectModel& model);

}  // namespace platform::detail
