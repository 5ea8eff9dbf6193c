#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

class ManagedObject;

enum class ComparisonOperator {
    equal,
    notEqual,
    less,
    lessOrEqual,
    greater,
    greaterOrEqual,
    in,                                 // equals one of a list of values
    containsIgnoringCaseAndDiacritics,  // a text contains a text, both folded (foldedForSearch)
};

// A condition on the objects of one entity: comparisons of key paths with values, joined with
// &&, || and !. Values stay values: fetches bind them as parameters of the store's query, so no
// text of a value ever becomes part of a query.
//
// Comparisons follow the platform's rules: = and != hold between an absent value and nothing
// else; an absent value is never less or greater than anything and is in no list; a text contains
// no empty text. A path through a to-many relationship must be asked with anyKey.
class Predicate {
public:
    struct Node;

    static Predicate comparison(std::string keyPath, ComparisonOperator op, Value value, bool any = false);
    friend Predicate operator&&(const Predicate& left, const Predicate& right);
    friend Predicate operator||(const Predicate& left, const Predicate& right);
    friend Predicate operator!(const Predicate& operand);

    // Evaluates the predicate on one object, following its relationships in its own context.
    // Throws std::invalid_argument when a key path or a value does not fit the object's entity.
    bool evaluate(const ManagedObject& object) const;

    const Node& root() const { return *root_; }

private:
    explicit Predicate(std::shared_ptr<const Node> root) : root_(std::move(root)) {}
    std::shared_ptr<const Node> root_;
};

struct Predicate::Node {
    enum class Kind { comparison, conjunction, disjunction, negation };
    Kind kind = Kind::comparison;
    // Comparisons.
    std::string keyPath;
    bool any = false;
    ComparisonOperator op = ComparisonOperator::equal;
    Value value;
    std::string foldedText;  // the folded text a containment looks for
    // Conjunction, disjunction (two operands) and negation (one).
    std::vector<Predicate> operands;
};

// The left side of a comparison: key("icao") == "QXYZ", key("idPoi") != 12, key("icao").in(codes).
class KeyPath {
public:
    explicit KeyPath(std::string path, bool any = false) : path_(std::move(path)), any_(any) {}

    Predicate operator==(const Value& value) const { return make(ComparisonOperator::equal, value); }
    Predicate operator!=(const Value& value) const { return make(ComparisonOperator::notEqual, value); }
    Predicate operator<(const Value& value) const { return make(ComparisonOperator::less, value); }
    Predicate operator<=(const Value& value) const { return make(ComparisonOperator::lessOrEqual, value); }
    Predicate operator>(const Value& value) const { return make(ComparisonOperator::greater, value); }
    Predicate operator>=(const Value& value) const { return make(ComparisonOperator::greaterOrEqual, value); }
    Predicate in(Value::Array values) const { return make(ComparisonOperator::in, Value(std::move(values))); }
    Predicate containsIgnoringCaseAndDiacritics(std::string text) const {
        return make(ComparisonOperator::containsIgnoringCaseAndDiacritics, Value(std::move(text)));
    }

private:
    Predicate make(ComparisonOperator op, const Value& value) const {
        return Predicate::comparison(path_, op, value, any_);
    }
    std::string path_;
    bool any_;
};

inline KeyPath key(std::string path) { return KeyPath(std::move(path)); }
// ANY: the comparison holds for at least one object reached through a to-many relationship.
inline KeyPath anyKey(std::string path) { return KeyPath(std::move(path), true); }

}  // namespace platform
