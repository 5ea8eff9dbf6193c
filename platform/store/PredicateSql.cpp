/*
 * Turns a predicate tree into the text of an SQL condition plus the values for its placeholders.
 * The writer descends the tree once: a comparison becomes a test on a column, on a scalar subquery
 * for a path through to-one relationships, or on nested IN subqueries for ANY. Text and bindings
 * grow together and are matched by position, so bound must be called in the order in which the
 * placeholders will stand.
 */
#include "platform/store/PredicateSql.h"

#include "platform/store/KeyPaths.h"
#include "platform/store/SqliteDatabase.h"
#include "platform/store/StoreSchema.h"

namespace platform::detail {
namespace {

using Node = Predicate::Node;

class ConditionWriter {
public:
    SqlCondition write(const Predicate& predicate, const EntityDescription& entity, const std::string& alias) {
        SqlCondition condition;
        condition.text = node(predicate.root(), entity, alias);
        condition.bindings = std::move(bindings_);
        return condition;
    }

private:
    std::string node(const Node& node, const EntityDescription& entity, const std::string& alias) {
        switch (node.kind) {
            case Node::Kind::conjunction:
                return joined(node, " AND ", entity, alias);
            case Node::Kind::disjunction:
                return joined(node, " OR ", entity, alias);
            case Node::Kind::negation: {
                std::string text = "(NOT ";
                text += this->node(node.operands[0].root(), entity, alias);
                return text + ")";
            }
            case Node::Kind::comparison:
                break;
        }
        const ResolvedKeyPath path = resolveComparison(entity, node);
        if (node.any) return anyOf(path, 0, entity, alias, node);
        return test(value(path, 0, entity, alias), node);
    }

    std::string joined(const Node& node, const char* op, const EntityDescription& entity, const std::string& alias) {
        std::string text = "(";
        // Appended in separate statements because C++ leaves the order of calls within one +
        // expression open, and the left operand has to add its bindings first. The outer brackets
        // keep the grouping, as in ((a OR b) AND c).
        text += this->node(node.operands[0].root(), entity, alias);
        text += op;
        text += this->node(node.operands[1].root(), entity, alias);
        return text + ")";
    }

    // The one value a path through to-one relationships reaches, absent when one is empty.
    std::string value(const ResolvedKeyPath& path, std::size_t step, const EntityDescription& entity,
                      const std::string& alias) {
        if (step == path.steps.size()) return alias + "." + sqlName(path.attribute->name);
        const RelationshipDescription& relationship = *path.steps[step].relationship;
        const std::string next = newAlias();
        // With names simplified, owner.name from alias o becomes (SELECT t1.name FROM Owner t1
        // WHERE t1.key = o.owner). If o.owner is NULL no row matches, and a scalar subquery
        // without rows is NULL.
        return "(SELECT " + value(path, step + 1, *relationship.destination, next) + " FROM " +
               sqlName(relationship.destination->name()) + " " + next + " WHERE " + next + "." + kPrimaryKeyColumn +
               " = " + alias + "." + sqlName(relationship.name) + ")";
    }

    // ANY: whether some object the path reaches passes the test. Each step is a subquery that does
    // not depend on the outer row, so SQLite works it out once per query instead of once per row.
    std::string anyOf(const ResolvedKeyPath& path, std::size_t step, const EntityDescription& entity,
                      const std::string& alias, const Node& node) {
        if (step == path.steps.size()) return test(alias + "." + sqlName(path.attribute->name), node);
        const RelationshipDescription& relationship = *path.steps[step].relationship;
        const EntityDescription& destination = *relationship.destination;
        // Every table gets a fresh alias: a path may come back to the same entity, and a repeated
        // alias would make the inner table hide the outer one.
        const std::string next = newAlias();
        const std::string table = sqlName(destination.name()) + " " + next;
        const std::string key = next + "." + kPrimaryKeyColumn;
        const std::string ownKey = alias + "." + kPrimaryKeyColumn;
        const auto reached = [&] { return anyOf(path, step + 1, destination, next, node); };
        // The destination's key sits in this row's own column. NULL IN (...) is NULL when the
        // subquery has rows, and NOT keeps it NULL; IFNULL makes it 0, so a negated ANY holds for
        // the row.
        if (!relationship.toMany) {
            // An empty to-one relationship reaches nothing.
            return "IFNULL(" + alias + "." + sqlName(relationship.name) + " IN (SELECT " + key + " FROM " + table +
                   " WHERE " + reached() + "), 0)";
        }
        // The link sits in the destination's rows. Empty links are filtered out because one NULL
        // in the list turns a miss from 0 into NULL: 2 IN (1, NULL) is NULL, 2 IN (1) is 0.
        if (!relationship.inverse->toMany) {
            const std::string owner = next + "." + sqlName(relationship.inverse->name);
            return ownKey + " IN (SELECT " + owner + " FROM " + table + " WHERE " + owner + " IS NOT NULL AND " +
                   reached() + ")";
        }
        // With both sides to-many the pairs are rows of a join table; the destination table is
        // joined in because the rest of the path needs its columns.
        const JoinTable join = joinTable(entity, relationship);
        const std::string link = newAlias();
        return ownKey + " IN (SELECT " + link + "." + join.sourceColumn + " FROM " + join.table + " " + link +
               " JOIN " + table + " ON " + key + " = " + link + "." + join.destinationColumn + " WHERE " + reached() +
               ")";
    }

    std::string test(const std::string& column, const Node& node) {
        const Value& value = node.value;
        switch (node.op) {
            case ComparisonOperator::equal:
                if (value.isNull()) return column + " IS NULL";
                return column + " = " + bound(value);
            case ComparisonOperator::notEqual:
                if (value.isNull()) return column + " IS NOT NULL";
                // IS NOT rather than <>: on a NULL column, <> 12 gives NULL and drops the row,
                // while IS NOT 12 gives 1.
                return column + " IS NOT " + bound(value);
            case ComparisonOperator::less:
                return ordered(column, "<", value);
            case ComparisonOperator::lessOrEqual:
                return ordered(column, "<=", value);
            case ComparisonOperator::greater:
                return ordered(column, ">", value);
            case ComparisonOperator::greaterOrEqual:
                return ordered(column, ">=", value);
            case ComparisonOperator::in: {
                std::string list;
                // {absent, 3, 5} gives column IN (?, ?) with 3 and 5 bound; a list with nothing
                // left becomes the constant 0.
                for (const auto& element : *value.asArray()) {
                    if (element.isNull()) continue;  // absent is in no list
                    list += (list.empty() ? "" : ", ") + bound(element);
                }
                return list.empty() ? "0" : column + " IN (" + list + ")";
            }
            case ComparisonOperator::containsIgnoringCaseAndDiacritics:
                if (node.foldedText.empty()) return "0";
                // The needle is bound in its folded form, as the SQL function folds only the
                // column.
                return std::string(kFoldedContainsFunction) + "(" + column + ", " + bound(Value(node.foldedText)) + ")";
        }
        return "0";
    }

    std::string ordered(const std::string& column, const char* op, const Value& value) {
        if (value.isNull()) return "0";
        return column + " " + op + " " + bound(value);
    }

    std::string bound(const Value& value) {
        bindings_.push_back(value);
        return "?";
    }

    // Gives t1, t2 and so on. The caller's own alias must be none of these, or a subquery would
    // hide it.
    std::string newAlias() {
        std::string alias = "t";
        return alias + std::to_string(++aliases_);
    }

    std::vector<Value> bindings_;
    int aliases_ = 0;
};

}  // namespace

SqlCondition sqlCondition(const Predicate& predicate, const EntityDescription& entity, const std::string& alias) {
    return ConditionWriter().write(predicate, entity, alias);
}

}  // namespace platform::detail
