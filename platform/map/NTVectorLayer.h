#pragma once
// Layers of vector elements from a local data source; the clustered kind gathers point elements
// that lie closer than a minimum distance on screen into one element that its builder makes.
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/map/NTEventListeners.h"
#include "platform/map/NTLayers.h"
#include "platform/map/NTLocalVectorDataSource.h"

namespace platform {

class NTVectorLayer : public NTLayer {
public:
    explicit NTVectorLayer(std::shared_ptr<NTLocalVectorDataSource> dataSource) : dataSource_(std::move(dataSource)) {}

    const std::shared_ptr<NTLocalVectorDataSource>& getDataSource() const { return dataSource_; }
    void setVectorElementEventListener(std::shared_ptr<NTVectorElementEventListener> listener);
    std::shared_ptr<NTVectorElementEventListener> getVectorElementEventListener() const;

private:
    std::shared_ptr<NTLocalVectorDataSource> dataSource_;
    mutable std::mutex mutex_;
    std::shared_ptr<NTVectorElementEventListener> listener_;
};

class NTClusteredVectorLayer : public NTVectorLayer {
public:
    NTClusteredVectorLayer(std::shared_ptr<NTLocalVectorDataSource> dataSource,
                           std::shared_ptr<NTClusterElementBuilder> builder)
        : NTVectorLayer(std::move(dataSource)), builder_(std::move(builder)) {}

    const std::shared_ptr<NTClusterElementBuilder>& getClusterElementBuilder() const { return builder_; }
    // In points; 100 by default.
    void setMinimumClusterDistance(float distance) { minimumClusterDistance_ = distance; }
    float getMinimumClusterDistance() const { return minimumClusterDistance_; }
    // Kept for callers; a headless map has no animation to show.
    void setAnimatedClusters(bool animated) { animatedClusters_ = animated; }
    bool isAnimatedClusters() const { return animatedClusters_; }

private:
    std::shared_ptr<NTClusterElementBuilder> builder_;
    std::atomic<float> minimumClusterDistance_ = 100;
    std::atomic<bool> animatedClusters_ = true;
};

}  // namespace platform
