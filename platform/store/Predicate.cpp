/*
 * Builds immutable trees of conditions and evaluates them on objects in memory.
 * Predicate::comparison makes the leaves, and the operators join existing trees under a new root
 * whose operands share their nodes. Evaluation walks down from the root, resolves each comparison
 * it reaches against the object's entity, and hands the value or values found to matches. The same
 * nodes are what PredicateSql.cpp turns into a query.
 */
#include "platform/store/Predicate.h"

#include <algorithm>

#include "platform/foundation/UnicodeForms.h"
#include "platform/store/KeyPaths.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ValueOrder.h"

namespace platform {
namespace {

using Node = Predicate::Node;

bool matches(const Value& stored, const Node& comparison) {
    const Value& value = comparison.value;
    switch (comparison.op) {
        case ComparisonOperator::equal:
            return detail::equalValues(stored, value);
        case ComparisonOperator::notEqual:
            return !detail::equalValues(stored, value);
        case ComparisonOperator::less:
        case ComparisonOperator::lessOrEqual:
        case ComparisonOperator::greater:
        case ComparisonOperator::greaterOrEqual: {
            // An absent side ends it here, so compareValues is asked only about two present
            // values.
            if (stored.isNull() || value.isNull()) return false;
            const int order = detail::compareValues(stored, value);
            if (comparison.op == ComparisonOperator::less) return order < 0;
            if (comparison.op == ComparisonOperator::lessOrEqual) return order <= 0;
            if (comparison.op == ComparisonOperator::greater) return order > 0;
            return order >= 0;
        }
        case ComparisonOperator::in: {
            if (stored.isNull()) return false;
            const auto& list = *value.asArray();
            return std::any_of(list.begin(), list.end(), [&](const Value& element) {
                // Absent elements are passed over: a stored 3 is in {absent, 3}, but nothing is in
                // {absent} or in an empty list.
                return !element.isNull() && detail::equalValues(stored, element);
            });
        }
        case ComparisonOperator::containsIgnoringCaseAndDiacritics:
            // find returns 0 for an empty needle, so without the empty check every text would
            // match. Only the stored side is folded here; the needle was folded when the node was
            // made.
            return stored.isString() && !comparison.foldedText.empty() &&
                   foldedForSearch(*stored.asString()).find(comparison.foldedText) != std::string::npos;
    }
    return false;
}

// ANY: walks every object the path reaches and asks whether one of them matches.
bool anyMatches(const ManagedObject& object, const detail::ResolvedKeyPath& path, std::size_t step,
                const Node& comparison) {
    if (step == path.steps.size()) return matches(object.valueAt(path.attributeIndex), comparison);
    const auto& next = path.steps[step];
    if (next.relationship->toMany) {
        for (const auto& destination : object.destinationsAt(next.index)) {
            if (anyMatches(*destination, path, step + 1, comparison)) return true;
        }
        // No destination at all gives false whatever the operator, so ANY with != fails on an
        // empty relationship too.
        return false;
    }
    const auto destination = object.destinationAt(next.index);
    return destination && anyMatches(*destination, path, step + 1, comparison);
}

bool evaluateNode(const Node& node, const ManagedObject& object) {
    switch (node.kind) {
        case Node::Kind::conjunction:
            return node.operands[0].evaluate(object) && node.operands[1].evaluate(object);
        case Node::Kind::disjunction:
            return node.operands[0].evaluate(object) || node.operands[1].evaluate(object);
        case Node::Kind::negation:
            return !node.operands[0].evaluate(object);
        case Node::Kind::comparison:
            break;
    }
    // ANY follows the resolved steps and indexes; the plain form reads its one value through the
    // key path text.
    const auto path = detail::resolveComparison(object.entity(), node);
    if (node.any) return anyMatches(object, path, 0, node);
    return matches(object.valueForKeyPath(node.keyPath), node);
}

}  // namespace

Predicate Predicate::comparison(std::string keyPath, ComparisonOperator op, Value value, bool any) {
    auto node = std::make_shared<Node>();
    node->keyPath = std::move(keyPath);
    node->op = op;
    node->any = any;
    // Folded once here rather than on each evaluation, and before value is moved away below. A
    // value that is not a text leaves foldedText empty, which matches nothing.
    if (op == ComparisonOperator::containsIgnoringCaseAndDiacritics && value.isString()) {
        node->foldedText = foldedForSearch(*value.asString());
    }
    node->value = std::move(value);
    return Predicate(std::move(node));
}

bool Predicate::evaluate(const ManagedObject& object) const { return evaluateNode(*root_, object); }

namespace {

// The callers fix the operand count: two for && and ||, one for !, which is what evaluateNode
// indexes.
std::shared_ptr<Node> joined(Node::Kind kind, std::vector<Predicate> operands) {
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->operands = std::move(operands);
    return node;
}

}  // namespace

Predicate operator&&(const Predicate& left, const Predicate& right) {
    return Predicate(joined(Node::Kind::conjunction, {left, right}));
}

Predicate operator||(const Predicate& left, const Predicate& right) {
    return Predicate(joined(Node::Kind::disjunction, {left, right}));
}

Predicate operator!(const Predicate& operand) { return Predicate(joined(Node::Kind::negation, {operand})); }

}  // namespace platform
