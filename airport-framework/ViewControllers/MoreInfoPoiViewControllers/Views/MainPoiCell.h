#pragma once
// The top row of the POI detail page: name, subcategory icon, description (with a link to the
// brand's page) and the brand image, downloaded once and then read from the POI's `img`.
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace platform {
class ManagedObjectContext;
}

namespace palvexa {

class _Poi;

class MainPoiCell : public platform::ui::TableViewCell {
public:
    static constexpr double kBrandImageSide = 120;

    // Brand images are stored through the import context; relative brand texts lie on `operatorSite`.
    MainPoiCell(std::shared_ptr<platform::ManagedObjectContext> importContext, std::string operatorSite);

    void setPoi(std::shared_ptr<_Poi> poi);
    // Opens the brand area and lets the description flow around it.
    void configureImage();
    void catchImageFromUrlString(const std::string& brandText);
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

    std::shared_ptr<platform::ui::ImageView> icon = std::make_shared<platform::ui::ImageView>();
    std::shared_ptr<platform::ui::Label> nameLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::TextView> descriptionTextView = std::make_shared<platform::ui::TextView>();
    std::shared_ptr<platform::ui::ImageView> imageBrand = std::make_shared<platform::ui::ImageView>();
    std::shared_ptr<platform::ui::LayoutConstraint> imageConstraints;
    std::shared_ptr<_Poi> poi;

private:
    void showDescription(const _Poi& poi);
    void layOutNow();

    std::shared_ptr<platform::ManagedObjectContext> importContext_;
    std::string operatorSite_;
};

}  // namespace palvexa
