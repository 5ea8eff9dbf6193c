/*
 * Adapts the shared map controller to the NavigationMap interface, so the navigation screen
 * depends on that interface alone.
 */
#pragma once
// The shared map controller as the navigation screen borrows it.
#include <memory>

#include "ViewControllers/Route/NavigationMap.h"

namespace palvexa {

// A forward declaration is enough here, since a shared_ptr member can refer to an incomplete type.
class MainMapVController;

class SharedNavigationMap : public NavigationMap {
public:
    explicit SharedNavigationMap(std::shared_ptr<MainMapVController> map) : map_(std::move(map)) {}

    void catchMap(platform::ui::ViewController& screen, platform::ui::View& mapContainer,
                  platform::ui::View& visibleContainer) override;
    void setTurnByTurn(std::weak_ptr<TurnByTurn> engine) override;
    bool hasTurnByTurn() const override;
    void setPoiClickDelegate(std::weak_ptr<VectorObjectClickDelegate> delegate) override;
    void showPoiName(const std::string& name, double lon, double lat) override;
    void removePoiName() override;
    std::weak_ptr<DrawingNavigation> drawing() override;
    void endGuidance() override;

    const std::shared_ptr<MainMapVController>& controller() const { return map_; }

private:
    // Must not be null: the forwarding methods dereference it without checking. It keeps the
    // controller alive as long as this adapter.
    std::shared_ptr<MainMapVController> map_;
};

}  // namespace palvexa
