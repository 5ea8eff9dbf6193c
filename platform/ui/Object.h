#pragma once

#include <memory>

namespace platform::ui {

// Gives an object a lifetime token, so others can refer to it weakly without owning it (delegates,
// targets of actions, superviews), also from inside its constructor.
class Lifetime {
public:
    Lifetime() : alive_(std::make_shared<char>()) {}
    Lifetime(const Lifetime&) : alive_(std::make_shared<char>()) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    virtual ~Lifetime() = default;
    std::weak_ptr<void> lifetime() const { return alive_; }

private:
    std::shared_ptr<char> alive_;
};

// A non-owning reference that reads as null once its object is gone. Main-thread use only.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* object) : object_(object) {
        if (object) alive_ = object->lifetime();
    }
    T* get() const { return alive_.expired() ? nullptr : object_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* object_ = nullptr;
    std::weak_ptr<void> alive_;
};

}  // namespace platform::ui
