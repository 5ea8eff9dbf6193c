/*
 * Gives entity classes typed access to values that ManagedObject keeps by position. Each member
 * looks its name up once, while the object is being constructed, and keeps the owner and the
 * index; later reads and writes go straight to the owner by that index. The members hold no values
 * themselves, so changes made through the owner are seen at once. ManagedEntity adds the typed
 * ways to request and insert objects of the class.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

// Typed members that entity classes declare for their attributes and relationships:
//
//   class Book : public platform::ManagedEntity<Book> {
//   public:
//       static constexpr const char* entityName = "Book";
//       using ManagedEntity::ManagedEntity;
//       platform::Attribute<std::optional<std::string>> title{*this, "title"};
//       platform::ToOne<Shelf> shelf{*this, "shelf"};
//   };
//
// book->title() reads, book->title = "Dune" writes. Each member checks, when the object is made,
// that the entity has that property with that type, so a class and its model cannot drift apart.
namespace platform {

namespace detail {
// Left undefined on purpose for other types: an Attribute of, say, int fails to compile instead of
// failing when an object is made.
template <typename T>
struct AttributeTypeOf;
template <>
struct AttributeTypeOf<std::optional<std::string>> {
    static constexpr AttributeType type = AttributeType::text;
};
template <>
struct AttributeTypeOf<std::int64_t> {
    static constexpr AttributeType type = AttributeType::integer;
};
template <>
struct AttributeTypeOf<double> {
    static constexpr AttributeType type = AttributeType::floatingPoint;
};
template <>
struct AttributeTypeOf<bool> {
    static constexpr AttributeType type = AttributeType::flag;
};
template <>
struct AttributeTypeOf<std::optional<Value::Data>> {
    static constexpr AttributeType type = AttributeType::data;
};

// Attributes and relationships are numbered separately, so the flag decides which list the index
// belongs to. A missing name throws logic_error out of the object's constructor.
inline std::size_t propertyIndex(const EntityDescription& entity, std::string_view name, bool attribute) {
    const auto index = attribute ? entity.attributeIndex(name) : entity.relationshipIndex(name);
    if (!index) throw std::logic_error(entity.name() + " has no property \"" + std::string(name) + "\"");
    return *index;
}
}  // namespace detail

// T is std::optional<std::string> (text), std::int64_t, double, bool or std::optional<Value::Data>.
template <typename T>
class Attribute {
public:
    // The owner is the base part of the object under construction. It is complete before the
    // members of the derived class are made, so its entity can be asked here.
    Attribute(ManagedObject& owner, std::string_view name)
        : owner_(owner), index_(detail::propertyIndex(owner.entity(), name, true)) {
        if (owner.entity().attributes()[index_].type != detail::AttributeTypeOf<T>::type) {
            throw std::logic_error(owner.entity().name() + "." + std::string(name) + " has another type");
        }
    }
    // A copy would still refer to the first owner. The reference member also rules out assigning
    // one Attribute to another, so copying a value between objects is written a.title = b.title().
    Attribute(const Attribute&) = delete;

    T operator()() const {
        // Text and data turn into an empty optional when the value is absent. The other types are
        // dereferenced unchecked, relying on the type check in the constructor and on such
        // attributes always having a value.
        const Value& value = owner_.valueAt(index_);
        if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            return value.isString() ? std::optional(*value.asString()) : std::nullopt;
        } else if constexpr (std::is_same_v<T, std::optional<Value::Data>>) {
            return value.isData() ? std::optional(*value.asData()) : std::nullopt;
        } else if constexpr (std::is_same_v<T, double>) {
            return *value.asDouble();
        } else if constexpr (std::is_same_v<T, bool>) {
            return *value.asBool();
        } else {
            return *value.asInteger();
        }
    }

    Attribute& operator=(const T& value) {
        // An empty optional is written as an empty Value, which clears the attribute; an optional
        // holding "" writes an empty text instead.
        if constexpr (std::is_same_v<T, std::optional<std::string>> || std::is_same_v<T, std::optional<Value::Data>>) {
            (void)owner_.setValueAt(index_, value ? Value(*value) : Value());
        } else {
            (void)owner_.setValueAt(index_, Value(value));
        }
        return *this;
    }

private:
    ManagedObject& owner_;
    std::size_t index_;
};

template <typename T>
class ToOne {
public:
    ToOne(ManagedObject& owner, std::string_view name)
        : owner_(owner), index_(detail::propertyIndex(owner.entity(), name, false)) {}
    ToOne(const ToOne&) = delete;

    // The result is null when there is no destination and also when the destination is not a T.
    std::shared_ptr<T> operator()() const { return std::dynamic_pointer_cast<T>(owner_.destinationAt(index_)); }
    ToOne& operator=(const std::shared_ptr<T>& object) {
        owner_.setDestinationAt(index_, object);
        return *this;
    }

private:
    ManagedObject& owner_;
    std::size_t index_;
};

// An unordered set of objects.
template <typename T>
class ToMany {
public:
    ToMany(ManagedObject& owner, std::string_view name)
        : owner_(owner), index_(detail::propertyIndex(owner.entity(), name, false)) {}
    ToMany(const ToMany&) = delete;

    // Builds a new vector on each call, so changing the result does not change the relationship;
    // add and remove do that. Destinations that are not a T are left out.
    std::vector<std::shared_ptr<T>> operator()() const {
        std::vector<std::shared_ptr<T>> members;
        for (auto& object : owner_.destinationsAt(index_)) {
            if (auto member = std::dynamic_pointer_cast<T>(std::move(object))) members.push_back(std::move(member));
        }
        return members;
    }
    void add(const std::shared_ptr<T>& object) { owner_.addDestinationAt(index_, object); }
    void remove(const std::shared_ptr<T>& object) { owner_.removeDestinationAt(index_, object); }

private:
    ManagedObject& owner_;
    std::size_t index_;
};

// The base of an entity class: its fetch request and its creation in a context.
template <typename Derived>
class ManagedEntity : public ManagedObject {
public:
    using ManagedObject::ManagedObject;

    // With no predicate and no sort descriptors, the request matches every object of the entity,
    // in no promised order.
    static FetchRequest<Derived> fetchRequest() { return FetchRequest<Derived>{Derived::entityName, {}, {}}; }
    // The context casts the new object statically, so the model must create this entity's objects
    // as Derived, as EntityDescription::of does.
    static std::shared_ptr<Derived> insertInto(ManagedObjectContext& context) {
        return context.insertNewObject<Derived>();
    }
};

}  // namespace platform
