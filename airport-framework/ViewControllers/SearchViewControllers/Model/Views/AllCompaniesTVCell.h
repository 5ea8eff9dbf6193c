#pragma once
// The start page's brand-chain row: the title "air companies" above a horizontal row of cards.
#include <memory>

#include "ViewControllers/SearchViewControllers/Model/Views/ButtonsCollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace palvexa {

class AllCompaniesTVCell : public platform::ui::TableViewCell {
public:
    static constexpr int kCollectionTag = 2;

    explicit AllCompaniesTVCell(platform::ui::TableViewCellStyle style = platform::ui::TableViewCellStyle::defaultStyle,
                                std::string reuseIdentifier = "");

    std::shared_ptr<platform::ui::Label> labelTitle = std::make_shared<platform::ui::Label>();
    std::shared_ptr<ButtonsCollectionView> collectionView;
};

}  // namespace palvexa
