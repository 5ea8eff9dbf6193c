#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReusableCells.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

enum class TableViewStyle { plain, grouped, insetGrouped };
enum class TableViewCellStyle { defaultStyle, value1, value2, subtitle };
enum class TableViewCellSelectionStyle { none, blue, gray, defaultStyle };
enum class TableViewCellAccessoryType { none, disclosureIndicator, detailDisclosureButton, checkmark, detailButton };
enum class TableViewCellEditingStyle { none, remove, insert };
enum class TableViewSeparatorStyle { none, singleLine };
enum class TableViewScrollPosition { none, top, middle, bottom };

// One row of a table. Its text label and image view are made when first asked for. A cell is an
// accessibility element whose label joins its labels' texts, unless set otherwise.
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::defaultStyle,
                           std::string reuseIdentifier = "");

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    TableViewCellStyle style() const { return style_; }
    View& contentView() { return *contentView_; }
    Label& textLabel();
    // Nothing for the default style, as on the platform.
    Label* detailTextLabel();
    ImageView& imageView();
    TableViewCellAccessoryType accessoryType() const { return accessory_; }
    void setAccessoryType(TableViewCellAccessoryType type) { accessory_ = type; }
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets inset) { separatorInset_ = inset; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false) { selected_ = selected; }
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false) { editing_ = editing; }
    // Called when the table hands the cell out again for another row.
    virtual void prepareForReuse() {}
    void setFrame(Rect frame) override;
    // The standard labels and image in the content view by the cell's style.
    void layoutSubviews() override;

protected:
    bool defaultIsAccessibilityElement() const override { return true; }
    std::string defaultAccessibilityLabel() const override;
    AccessibilityTraits defaultAccessibilityTraits() const override { return selected_ ? kTraitSelected : kTraitNone; }

private:
    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessory_ = TableViewCellAccessoryType::none;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::defaultStyle;
    EdgeInsets separatorInset_{0, 16, 0, 0};
    bool selected_ = false;
    bool editing_ = false;
};

class TableView;

class TableViewDataSource : public virtual Lifetime {
public:
    virtual int numberOfSections(TableView& table) { return 1; }
    virtual int numberOfRows(TableView& table, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath indexPath) = 0;
    virtual bool canEditRow(TableView& table, IndexPath indexPath) { return true; }
    virtual bool canMoveRow(TableView& table, IndexPath indexPath) { return false; }
    virtual void commitEditing(TableView& table, TableViewCellEditingStyle style, IndexPath indexPath) {}
    virtual void moveRow(TableView& table, IndexPath from, IndexPath to) {}
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void didSelectRow(TableView& table, IndexPath indexPath) {}
    virtual void didDeselectRow(TableView& table, IndexPath indexPath) {}
    virtual void willDisplayCell(TableView& table, TableViewCell& cell, IndexPath indexPath) {}
    // Nothing: the table's row height.
    virtual std::optional<double> heightForRow(TableView& table, IndexPath indexPath) { return std::nullopt; }
    virtual std::optional<double> heightForHeader(TableView& table, int section) { return std::nullopt; }
    virtual TableViewCellEditingStyle editingStyleForRow(TableView& table, IndexPath indexPath) {
        return TableViewCellEditingStyle::remove;
    }
};

inline constexpr double kAutomaticDimension = -1;

// Rows in sections from a data source. Cells are asked for the rows in view (all rows while the
// table has no height), registered cell kinds are reused, and rows are selected by taps.
class TableView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;

    explicit TableView(TableViewStyle style = TableViewStyle::plain);
    TableViewStyle style() const { return style_; }

    TableViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TableViewDelegate* delegate);

    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    template <class Cell>
    void registerCell(const std::string& reuseIdentifier) {
        registerCell(reuseIdentifier, [](const std::string& id) {
            return std::make_shared<Cell>(TableViewCellStyle::defaultStyle, id);
        });
    }
    // A free cell of the kind, else a new one when the kind is registered, else nothing.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);
    // As above, but an unregistered kind throws std::logic_error, as on the platform.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier, IndexPath indexPath);

    void reloadData();
    void reloadRows(const std::vector<IndexPath>& indexPaths);
    int numberOfSections();
    int numberOfRows(int section);
    // The cell shown for the row, when it is in view.
    TableViewCell* cellForRow(IndexPath indexPath);
    std::vector<TableViewCell*> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPath(const TableViewCell& cell);
    Rect rectForRow(IndexPath indexPath);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) {
        rowHeight_ = height;
        reloadGeometry();
    }
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height) { estimatedRowHeight_ = height; }
    TableViewSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewSeparatorStyle style) { separatorStyle_ = style; }
    std::optional<Color> separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::optional<Color> color) { separatorColor_ = color; }
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets inset) { separatorInset_ = inset; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    void selectRow(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
    void deselectRow(IndexPath indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void scrollToRow(IndexPath indexPath, TableViewScrollPosition position, bool animated);
    TableViewCellEditingStyle editingStyle(IndexPath indexPath);

    void layoutSubviews() override;
    bool handleTap(View& hit, Point location) override;

    // What a person does to a table in editing: delete a row (its delete button), drag a row.
    // False when the data source or the editing style does not allow it.
    bool userDeletesRow(IndexPath indexPath);
    bool userMovesRow(IndexPath from, IndexPath to);

protected:
    void didScroll() override { showRowsInView(); }

private:
    void loadIfNeeded();
    void reloadGeometry();
    void showRowsInView();
    double heightOf(IndexPath indexPath);

    TableViewStyle style_;
    WeakRef<TableViewDataSource> dataSource_;
    WeakRef<TableViewDelegate> delegate_;
    std::map<std::string, CellFactory> factories_;
    ReusableCells<TableViewCell> cells_;
    std::vector<int> rowCounts_;
    std::vector<std::pair<IndexPath, Rect>> rowRects_;
    double headerTotal_ = 0;
    bool loaded_ = false;
    double rowHeight_ = kAutomaticDimension;
    double estimatedRowHeight_ = kAutomaticDimension;
    TableViewSeparatorStyle separatorStyle_ = TableViewSeparatorStyle::singleLine;
    std::optional<Color> separatorColor_;
    EdgeInsets separatorInset_{0, 16, 0, 0};
    bool allowsSelection_ = true;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;
    std::optional<IndexPath> selected_;
};

}  // namespace platform::ui
