/*
 * Stacks the rows of all sections in one vertical run and holds cells for the rows near the
 * viewport. reloadData reads the counts from the data source, reloadGeometry turns heights into
 * rowRects_, and showRowsInView hands the rectangles in view to cells_, which asks the data source
 * for the cells it lacks. Scrolling repeats just the last step, while layout repeats the last two.
 * Loading is lazy: queries such as numberOfRows trigger it on first use.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <stdexcept>

#include "platform/ui/Traits.h"

namespace platform::ui {

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(bounds())) {
    addSubview(contentView_);
}

void TableViewCell::setFrame(Rect frame) {
    View::setFrame(frame);
    // Uses the bounds, not the frame, because the content view is placed in the cell's own
    // coordinates.
    contentView_->setFrame(bounds());
}

void TableViewCell::layoutSubviews() {
    // Reads the members directly, since the accessors would create the labels and image view that
    // the cell does without.
    const Rect content = contentView_->bounds();
    double left = 16;
    if (imageView_ && imageView_->image()) {
        const Size picture = imageView_->image()->size();
        imageView_->setFrame({left, content.midY() - picture.height / 2, picture.width, picture.height});
        // A picture 24 wide puts the text at 16 + 24 + 16 = 56, which leaves 320 - 56 - 16 = 248
        // in a content view 320 wide.
        left += picture.width + 16;
    }
    const double width = std::max(0.0, content.size.width - left - 16);
    if (!textLabel_) return;
    if (!detailTextLabel_) {
        textLabel_->setFrame({left, 0, width, content.size.height});
    } else if (style_ == TableViewCellStyle::subtitle) {
        textLabel_->setFrame({left, 0, width, content.size.height * 0.55});
        detailTextLabel_->setFrame({left, content.size.height * 0.55, width, content.size.height * 0.45});
    } else {
        textLabel_->setFrame({left, 0, width / 2, content.size.height});
        detailTextLabel_->setFrame({left + width / 2, 0, width / 2, content.size.height});
    }
}

Label& TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        contentView_->addSubview(textLabel_);
    }
    return *textLabel_;
}

Label* TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::defaultStyle) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        if (style_ == TableViewCellStyle::value1) detailTextLabel_->setTextAlignment(TextAlignment::right);
        contentView_->addSubview(detailTextLabel_);
    }
    return detailTextLabel_.get();
}

ImageView& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        // Index 0 keeps the image first among the subviews, even when a label was made before it.
        contentView_->insertSubview(imageView_, 0);
    }
    return *imageView_;
}

// Labels "Milk" and "2 litres" are read as "Milk, 2 litres"; empty ones are skipped so that no
// stray comma appears.
std::string TableViewCell::defaultAccessibilityLabel() const {
    std::string joined;
    for (View* element : Accessibility::elements(*contentView_)) {
        const std::string label = element->accessibilityLabel();
        if (label.empty()) continue;
        if (!joined.empty()) joined += ", ";
        joined += label;
    }
    return joined;
}

TableView::TableView(TableViewStyle style) : style_(style) {}

void TableView::setDataSource(TableViewDataSource* dataSource) {
    dataSource_ = dataSource;
    // Nothing is fetched yet: the old cells stay until loadIfNeeded next finds a data source.
    loaded_ = false;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    delegate_ = delegate;
    // The base class keeps its own reference for the scroll callbacks, so both must change
    // together.
    setScrollDelegate(delegate);
}

void TableView::registerCell(const std::string& reuseIdentifier, CellFactory factory) {
    factories_[reuseIdentifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier) {
    if (auto cell = cells_.takeFree(reuseIdentifier)) return cell;
    const auto factory = factories_.find(reuseIdentifier);
    // The factory gets the identifier because a cell is pooled under the one it carries itself; a
    // cell with an empty identifier is dropped instead of pooled.
    return factory == factories_.end() ? nullptr : factory->second(reuseIdentifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier, IndexPath) {
    auto cell = dequeueReusableCell(reuseIdentifier);
    if (!cell) throw std::logic_error("no cell is registered as \"" + reuseIdentifier + "\"");
    return cell;
}

void TableView::loadIfNeeded() {
    if (!loaded_ && dataSource()) reloadData();
}

void TableView::reloadData() {
    // Set before the data source is called, so that a query it makes on the table from its
    // callbacks does not start another reload.
    loaded_ = true;
    // Returns the shown cells to the pool first, so that cellForRow can dequeue them again below.
    cells_.forgetAll();
    rowCounts_.clear();
    if (TableViewDataSource* source = dataSource()) {
        const int sections = std::max(0, source->numberOfSections(*this));
        for (int section = 0; section < sections; ++section) {
            rowCounts_.push_back(std::max(0, source->numberOfRows(*this, section)));
        }
    }
    reloadGeometry();
    showRowsInView();
}

void TableView::reloadRows(const std::vector<IndexPath>& indexPaths) {
    loadIfNeeded();
    // A forgotten row has no cell, so showRowsInView asks the data source for it again if it is in
    // view. Other rows keep their cells, and heights are not measured here.
    for (const auto& indexPath : indexPaths) cells_.forget(indexPath);
    showRowsInView();
}

double TableView::heightOf(IndexPath indexPath) {
    if (TableViewDelegate* d = delegate()) {
        // A negative height, such as kAutomaticDimension, counts as no answer and falls through to
        // the row height, then a positive estimate, then 44.
        if (auto height = d->heightForRow(*this, indexPath); height && *height >= 0) return *height;
    }
    if (rowHeight_ >= 0) return rowHeight_;
    if (estimatedRowHeight_ > 0) return estimatedRowHeight_;
    return 44;
}

void TableView::reloadGeometry() {
    rowRects_.clear();
    double y = 0;
    for (int section = 0; section < static_cast<int>(rowCounts_.size()); ++section) {
        // A header just adds space above its rows: a header of 30 and two rows of 44 put the rows
        // at 30 and 74 and make the content 118 high.
        if (TableViewDelegate* d = delegate()) y += std::max(0.0, d->heightForHeader(*this, section).value_or(0));
        for (int row = 0; row < rowCounts_[section]; ++row) {
            const double height = heightOf({section, row});
            rowRects_.push_back({{section, row}, Rect(0, y, bounds().size.width, height)});
            y += height;
        }
    }
    setContentSize({bounds().size.width, y});
}

void TableView::showRowsInView() {
    // Scrolling can reach this before the first load and must not start one.
    if (!loaded_) return;
    const Rect viewport = bounds();
    // A table without a size yet shows the rows of a screen's height from its offset, so a screen can be
    // read before its layout and a list of 50,000 rows does not make (and lay out) a cell for each.
    const bool unsized = viewport.size.height <= 0;
    const double top = viewport.minY();
    const double bottom = unsized ? top + Screen::main().bounds().size.height : viewport.maxY();
    ReusableCells<TableViewCell>::Placed inView;
    for (const auto& [indexPath, rect] : rowRects_) {
        // Without a size the test is vertical only, as the row rectangles may have no width
        // either. At offset 0 on a screen 800 high, rows of 44 give 19 cells, the last starting at
        // 792.
        const bool shown = unsized ? rect.maxY() > top && rect.minY() < bottom : rect.intersects(viewport);
        if (shown) inView.push_back({indexPath, rect});
    }
    TableViewDataSource* source = dataSource();
    if (!source) return;
    cells_.show(
        *this, inView, [&](IndexPath indexPath) { return source->cellForRow(*this, indexPath); },
        [&](TableViewCell& cell, IndexPath indexPath) {
            // Runs for newly placed cells, not for those kept. A reused cell may carry an old
            // editing state, so both states are set before the delegate, which has the last word.
            cell.setEditing(editing_);
            cell.setSelected(selected_ == indexPath);
            if (TableViewDelegate* d = delegate()) d->willDisplayCell(*this, cell, indexPath);
        });
}

int TableView::numberOfSections() {
    loadIfNeeded();
    return static_cast<int>(rowCounts_.size());
}

int TableView::numberOfRows(int section) {
    loadIfNeeded();
    // A section out of range has 0 rows instead of failing.
    return section >= 0 && section < static_cast<int>(rowCounts_.size()) ? rowCounts_[section] : 0;
}

TableViewCell* TableView::cellForRow(IndexPath indexPath) {
    loadIfNeeded();
    return cells_.cell(indexPath);
}

std::vector<TableViewCell*> TableView::visibleCells() {
    loadIfNeeded();
    return cells_.cells();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    loadIfNeeded();
    return cells_.indexPaths();
}

std::optional<IndexPath> TableView::indexPath(const TableViewCell& cell) { return cells_.indexPath(cell); }

Rect TableView::rectForRow(IndexPath indexPath) {
    loadIfNeeded();
    // A linear search over all rows; an unknown path gives a default Rect.
    for (const auto& [path, rect] : rowRects_) {
        if (path == indexPath) return rect;
    }
    return {};
}

void TableView::setEditing(bool editing, bool) {
    editing_ = editing;
    // Cells shown later get the state from editing_ in showRowsInView.
    for (TableViewCell* cell : cells_.cells()) cell->setEditing(editing);
}

void TableView::selectRow(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position) {
    // The old cell is cleared while selected_ still names it. Passing no path just clears the
    // selection. The delegate's didSelectRow is not called here but by handleTap, so selecting
    // from code stays silent.
    if (selected_) {
        if (TableViewCell* old = cellForRow(*selected_)) old->setSelected(false);
    }
    selected_ = indexPath;
    if (!indexPath) return;
    if (TableViewCell* cell = cellForRow(*indexPath)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::none) scrollToRow(*indexPath, position, animated);
}

void TableView::deselectRow(IndexPath indexPath, bool animated) {
    // A row other than the selected one is ignored, so a late call cannot clear a newer selection.
    if (selected_ != indexPath) return;
    selected_.reset();
    if (TableViewCell* cell = cellForRow(indexPath)) cell->setSelected(false, animated);
}

void TableView::scrollToRow(IndexPath indexPath, TableViewScrollPosition position, bool animated) {
    const Rect rect = rectForRow(indexPath);
    const double height = bounds().size.height;
    double y = contentOffset().y;
    switch (position) {
        case TableViewScrollPosition::top:
            y = rect.minY();
            break;
        case TableViewScrollPosition::middle:
            y = rect.midY() - height / 2;
            break;
        case TableViewScrollPosition::bottom:
            y = rect.maxY() - height;
            break;
        case TableViewScrollPosition::none:
            scrollRectToVisible(rect, animated);
            return;
    }
    // Rows near the ends stop short of the asked position: with content 1000 high, a view of 600
    // and no insets, a row at 900 sent to the top stops at an offset of 400.
    y = std::clamp(y, -contentInset().top, maximumOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

TableViewCellEditingStyle TableView::editingStyle(IndexPath indexPath) {
    TableViewDelegate* d = delegate();
    return d ? d->editingStyleForRow(*this, indexPath) : TableViewCellEditingStyle::remove;
}

void TableView::layoutSubviews() {
    loadIfNeeded();
    // Row rectangles take the table's width, so they are rebuilt before the cells are placed;
    // cells already shown are moved, not remade.
    reloadGeometry();
    showRowsInView();
}

bool TableView::handleTap(View& hit, Point) {
    loadIfNeeded();
    const auto tapped = cells_.indexPathContaining(hit);
    // A tap outside the cells is left unhandled, while a tap on a cell counts as handled even when
    // selection is off.
    if (!tapped) return false;
    if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return true;
    // Selected before the delegate is told, so didSelectRow sees the new selection and may
    // deselect it at once.
    selectRow(*tapped, false, TableViewScrollPosition::none);
    if (TableViewDelegate* d = delegate()) d->didSelectRow(*this, *tapped);
    return true;
}

bool TableView::userDeletesRow(IndexPath indexPath) {
    TableViewDataSource* source = dataSource();
    if (!source || !source->canEditRow(*this, indexPath) ||
        editingStyle(indexPath) != TableViewCellEditingStyle::remove) {
        return false;
    }
    // The data source changes its own data. The table's counts and rectangles stay as they were
    // until reloadData reads them again.
    source->commitEditing(*this, TableViewCellEditingStyle::remove, indexPath);
    return true;
}

bool TableView::userMovesRow(IndexPath from, IndexPath to) {
    TableViewDataSource* source = dataSource();
    // A move needs editing mode as well as the data source's consent, which is asked for the
    // starting row alone.
    if (!source || !editing_ || !source->canMoveRow(*this, from)) return false;
    source->moveRow(*this, from, to);
    return true;
}

}  // namespace platform::ui
