/*
 * Adapts the kit's manager to the interface the location service expects, standing between the two
 * as the manager's delegate. It owns the manager but holds the service's delegate weakly, so the
 * links form no ownership cycle.
 */
#pragma once
// The positioning kit's shared location manager as the location service's kit.
#include <memory>

#include "Location/OBNLocationDelegate.h"
#include "Location/OBNLocationManager.h"
#include "Position/KitLocationSource.h"

namespace palvexa {

class KitLocationManagerSource : public KitLocationSource,
                                 public OBNLocationDelegate,
                                 public std::enable_shared_from_this<KitLocationManagerSource> {
public:
    static std::shared_ptr<KitLocationManagerSource> make(std::shared_ptr<OBNLocationManager> manager);

    void setDelegate(std::weak_ptr<KitLocationDelegate> delegate) override;
    void requestLocationUpdates(const OBNLocationRequest& request) override;
    void removeUpdates() override;

    void locationManagerDidUpdateLocation(OBNLocationManager&, const std::shared_ptr<OBNLocation>& location) override;
    void locationManagerDidFailWithError(OBNLocationManager&, const platform::Error& error) override;
    void locationManagerDidUpdateState(OBNLocationManager&, std::int32_t state) override;

private:
    // Private so that objects come from make() and are held by a shared_ptr; otherwise
    // weak_from_this() in setDelegate() would yield an empty pointer and no callback would arrive.
    explicit KitLocationManagerSource(std::shared_ptr<OBNLocationManager> manager) : manager_(std::move(manager)) {}

    std::shared_ptr<OBNLocationManager> manager_;
    std::weak_ptr<KitLocationDelegate> delegate_;
};

}  // namespace palvexa
