#pragma once
// Map layers and the view's ordered list of them: layers draw in list order, the last on top.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/map/NTMapPos.h"

namespace platform {

class NTLayer {
public:
    virtual ~NTLayer() = default;

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void setVisibleZoomRange(const NTMapRange& range);
    NTMapRange getVisibleZoomRange() const;
    void setUpdatePriority(int priority) { updatePriority_ = priority; }
    int getUpdatePriority() const { return updatePriority_; }
    void setPreloading(bool preloading) { preloading_ = preloading; }
    bool isPreloading() const { return preloading_; }

    // Visible, and the zoom inside the visible range (the range's upper end excluded).
    bool isShownAtZoom(double zoom) const;

private:
    std::atomic<bool> visible_ = true;
    std::atomic<int> updatePriority_ = 0;
    std::atomic<bool> preloading_ = false;
    mutable std::mutex mutex_;
    NTMapRange visibleZoomRange_{0, 25};
};

class NTLayers {
public:
    void add(const std::shared_ptr<NTLayer>& layer);
    void insert(int index, const std::shared_ptr<NTLayer>& layer);  // clamped to the list
    bool remove(const std::shared_ptr<NTLayer>& layer);
    // Replaces the layer at `index`; false outside the list.
    bool set(int index, const std::shared_ptr<NTLayer>& layer);
    std::shared_ptr<NTLayer> get(int index) const;  // nothing outside the list
    int count() const;
    void clear();
    std::vector<std::shared_ptr<NTLayer>> getAll() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<NTLayer>> layers_;
};

}  // namespace platform
