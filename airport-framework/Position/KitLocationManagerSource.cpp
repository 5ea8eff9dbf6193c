/*
 * Passes calls from the location service to the kit's manager, and the manager's callbacks back to
 * the service's delegate. setDelegate() links both directions and has to be called before any
 * callback can get through. Each callback locks the weak delegate first, so events that arrive
 * after the delegate is gone are dropped.
 */
#include "Position/KitLocationManagerSource.h"

namespace palvexa {

std::shared_ptr<KitLocationManagerSource> KitLocationManagerSource::make(std::shared_ptr<OBNLocationManager> manager) {
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<KitLocationManagerSource>(new KitLocationManagerSource(std::move(manager)));
}

void KitLocationManagerSource::setDelegate(std::weak_ptr<KitLocationDelegate> delegate) {
    // Stored before the manager is given this object, so that even an immediate callback finds its
    // receiver.
    delegate_ = std::move(delegate);
    // The kit keeps its delegate weakly; the service keeps this source.
    manager_->setDelegate(weak_from_this());
}

void KitLocationManagerSource::requestLocationUpdates(const OBNLocationRequest& request) {
    manager_->requestLocationUpdates(request);
}

void KitLocationManagerSource::removeUpdates() { manager_->removeUpdates(); }

void KitLocationManagerSource::locationManagerDidUpdateLocation(OBNLocationManager&,
                                                                const std::shared_ptr<OBNLocation>& location) {
    if (auto delegate = delegate_.lock(); delegate && location) delegate->kitDidUpdateLocation(*location);
}

void KitLocationManagerSource::locationManagerDidFailWithError(OBNLocationManager&, const platform::Error& error) {
    if (auto delegate = delegate_.lock())
        delegate->kitDidFailWithError(KitLocationError{error.code, error.localizedDescription()});
}

void KitLocationManagerSource::locationManagerDidUpdateState(OBNLocationManager&, std::int32_t state) {
    if (auto delegate = delegate_.lock()) delegate->kitDidUpdateState(state);
}

}  // namespace palvexa
