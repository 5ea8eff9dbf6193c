#pragma once
// One brand chain's card: the brand image, the name in capitals and the short names of the
// terminals where the brand is. The first POI of the chain speaks for it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/ManagedObjectID.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

class DataManager;
class _Poi;

class PoiChainColletionVCell : public platform::ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "PoiCell";

    explicit PoiChainColletionVCell(platform::ui::Rect frame = {});

    // An empty list leaves the card as it is; relative brand texts lie on `operatorSite`.
    void setPois(const std::vector<std::shared_ptr<_Poi>>& pois, DataManager& dataManager,
                 const std::string& operatorSite);
    // Downloads the brand image for the POI; shown only while this card still shows that POI.
    void catchImageFromUrlString(const std::string& address, const std::string& operatorSite, const _Poi& poi,
                                 DataManager& dataManager);

    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

    std::shared_ptr<platform::ui::Label> titleLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> subtitleLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::ImageView> img = std::make_shared<platform::ui::ImageView>();
    platform::ui::Constraints normalLayout;

private:
    void hideImageAtAccessibilitySizes();

    // The POI whose image the card waits for; shared with its downloads.
    std::shared_ptr<std::optional<platform::ManagedObjectID>> shownPoi_ =
        std::make_shared<std::optional<platform::ManagedObjectID>>();
};

}  // namespace palvexa
