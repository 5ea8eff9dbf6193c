#pragma once
// The route preview's top view: the route's points in a table with a column of icons beside it,
// the add-stop button, and while the list is edited the route's time and the end-editing button.
// Passive: the preview screen feeds both tables and decides the mode.
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"

namespace palvexa {

class PreRouteHeader : public platform::ui::View {
public:
    static constexpr double heightRow = 44;
    static constexpr int pointsTableTag = 0;
    static constexpr int iconsTableTag = 1;
    static constexpr const char* iconCellIdentifier = "iconCellIdentifier";

    // A point's icon, with the connector to the icon of the row above.
    class IconCell : public platform::ui::TableViewCell {
    public:
        IconCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
        platform::ui::ImageView& imgView() { return *imgView_; }
        platform::ui::ImageView& dotView() { return *dotView_; }

    private:
        std::shared_ptr<platform::ui::ImageView> imgView_ = std::make_shared<platform::ui::ImageView>();
        std::shared_ptr<platform::ui::ImageView> dotView_ = std::make_shared<platform::ui::ImageView>();
    };

    explicit PreRouteHeader(platform::ui::Rect frame = {});

    // `points`: the rows the points table shows; `indoorRoute`: the route has no outdoor leg (or
    // there is none), which offers the add-stop button outside editing.
    void editMode(bool editing, int points, bool indoorRoute);

    // The icons table's cell for a row of `rows`: the origin (the user's position when
    // `fromUserPosition`), a stop, or the destination.
    std::shared_ptr<platform::ui::TableViewCell> iconCell(int row, int rows, bool fromUserPosition);

    platform::ui::TableView& pointsTableView() { return *pointsTableView_; }
    platform::ui::TableView& iconsTableView() { return *iconsTableView_; }
    IconCell& firstCell() { return *firstCell_; }
    platform::ui::Button& addPointToVisitButton() { return *addPointToVisitButton_; }
    platform::ui::Label& editingTimeLabel() { return *editingTimeLabel_; }
    platform::ui::Button& endEditingButton() { return *endEditingButton_; }
    double pointsTableHeight() const { return pointsTableHeight_; }

private:
    void setTableHeight(double height);

    std::shared_ptr<platform::ui::TableView> pointsTableView_ =
        std::make_shared<platform::ui::TableView>(platform::ui::TableViewStyle::plain);
    std::shared_ptr<platform::ui::TableView> iconsTableView_ =
        std::make_shared<platform::ui::TableView>(platform::ui::TableViewStyle::plain);
    std::shared_ptr<IconCell> firstCell_;
    std::shared_ptr<platform::ui::Button> addPointToVisitButton_ = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::Label> editingTimeLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Button> endEditingButton_ = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::LayoutConstraint> tableHeightConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> editingButtonHeightLayout_;
    double pointsTableHeight_ = 89;
};

}  // namespace palvexa
