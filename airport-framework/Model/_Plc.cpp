/*
 * Copies an element's position, floor and first subcategory into the stored point, then turns that
 * subcategory into a pictogram. image() asks imageName() for the name and looks it up in the
 * framework's bundle.
 */
#include "Model/_Plc.h"

#include "Common/Constants.h"

namespace palvexa {

void _Plc::saveOrUpdateFromService(const ServerElements::Element& element) {
    lon = element.coordinates.empty() ? 0.0 : element.coordinates.front();
    lat = element.coordinates.empty() ? 0.0 : element.coordinates.back();
    building = element.building;
    level = element.level;
    // Element points draw above every POI, whatever the answer says.
    priority = 200;
    subCat = element.subcategories.empty() ? 0 : element.subcategories.front();
}

// Kind -3 with "-mk" gives "pp_35-mk"; a kind outside -1 to -5, such as the 0 stored for an empty
// list, gives "ascensor-mk".
std::string _Plc::imageName(const std::string& suffix) const {
    switch (subCat()) {
        case -1:
            return "pp_32" + suffix;
        case -2:
            return "pp_34" + suffix;
        case -3:
            return "pp_35" + suffix;
        case -4:
            return "pp_43" + suffix;
        case -5:
            return "pp_36" + suffix;
        default:
            return "ascensor" + suffix;
    }
}

platform::ui::ImageRef _Plc::image(const std::string& suffix) const {
    return platform::ui::Image::named(imageName(suffix), Constants::SDK_BUNDLE());
}

}  // namespace palvexa
