#pragma once
// One row of the search results: the name of the group's first POI (with the group's size when it
// holds several), its building and floor, its subcategory's icon and the detail button.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"

namespace palvexa {

class _Building;
class _Poi;

class PoiResultCell : public platform::ui::TableViewCell {
public:
    // A row styled once, when it is made.
    static std::shared_ptr<PoiResultCell> make(const std::string& reuseIdentifier);
    explicit PoiResultCell(const std::string& reuseIdentifier);

    // A building that is not the open airport's leaves the row without a subtitle; an icon that
    // is missing leaves it without an image.
    void show(const _Poi& first, std::size_t groupSize, const std::shared_ptr<_Building>& building,
              platform::ui::ImageRef icon);

    // Stands in for the table's detail accessory, which the interface kit does not draw.
    std::shared_ptr<platform::ui::Button> detailButton = std::make_shared<platform::ui::Button>();
};

}  // namespace palvexa
