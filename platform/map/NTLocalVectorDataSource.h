#pragma once
// The elements of a vector layer, held in memory. Safe to change from any queue while the kit
// draws: readers get a snapshot.
#include <memory>
#include <mutex>
#include <vector>

#include "platform/map/NTProjection.h"
#include "platform/map/NTVectorElements.h"

namespace platform {

class NTLocalVectorDataSource {
public:
    explicit NTLocalVectorDataSource(std::shared_ptr<NTProjection> projection) : projection_(std::move(projection)) {}

    const std::shared_ptr<NTProjection>& getProjection() const { return projection_; }

    // An element already held is not added twice; a removed one may be added again.
    void add(const std::shared_ptr<NTVectorElement>& element);
    void addAll(const NTVectorElementVector& elements);
    bool remove(const std::shared_ptr<NTVectorElement>& element);
    bool removeAll(const NTVectorElementVector& elements);  // true when every one was held
    void clear();
    NTVectorElementVector getAll() const;  // in the order added

private:
    bool addLocked(const std::shared_ptr<NTVectorElement>& element);
    std::shared_ptr<NTProjection> projection_;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<NTVectorElement>> elements_;
};

}  // namespace platform
