#pragma once
// One button of the start page's featured-category grid: the category's icon above its name.
#include <memory>

#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace palvexa {

class ButtonsColleVCell : public platform::ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "ButtCell";

    explicit ButtonsColleVCell(platform::ui::Rect frame = {});

    std::shared_ptr<platform::ui::ImageView> image = std::make_shared<platform::ui::ImageView>();
    std::shared_ptr<platform::ui::Label> textTitle = std::make_shared<platform::ui::Label>();
};

}  // namespace palvexa
