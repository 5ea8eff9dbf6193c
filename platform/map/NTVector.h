/*
 * Wraps std::vector so that elements are read through copies or const access and the list changes
 * only by add, clear or assignment.
 */
#pragma once
// The kit's vector classes (NTMapPosVector, NTRoutingInstructionVector, ...): an ordered list whose
// `get` answers nothing for an index outside it.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <vector>

namespace platform {

template <class T>
class NTVector {
public:
    NTVector() = default;
    NTVector(std::initializer_list<T> items) : items_(items) {}
    explicit NTVector(std::vector<T> items) : items_(std::move(items)) {}

    void add(T item) { items_.push_back(std::move(item)); }
    // The index is signed so that a negative one is refused before the cast. The element is
    // returned as a copy.
    std::optional<T> get(std::ptrdiff_t index) const {
        if (index < 0 || static_cast<size_t>(index) >= items_.size()) return std::nullopt;
        return items_[index];
    }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }

    // A view of the list itself; add and clear can invalidate its iterators and element
    // references.
    const std::vector<T>& items() const { return items_; }
    typename std::vector<T>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T>::const_iterator end() const { return items_.end(); }

private:
    std::vector<T> items_;
};

}  // namespace platform
