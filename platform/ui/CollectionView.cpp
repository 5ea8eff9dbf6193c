/*
 * Shows a data source's items as cells at the frames a layout gives them. reloadData() caches the
 * item counts, prepareLayoutIfNeeded() has the layout work out its frames, and showItemsInView()
 * hands the items that meet the viewport to the cell store. Loading and layout are both lazy,
 * guarded by loaded_ and layoutValid_, and counts have to be loaded before frames are asked for.
 * Selection is held as index paths instead of in the cells, since a cell can pass from one item to
 * another.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <stdexcept>

namespace platform::ui {

CollectionViewCell::CollectionViewCell(Rect frame) : View(frame), contentView_(std::make_shared<View>(bounds())) {
    addSubview(contentView_);
}

void CollectionViewCell::setFrame(Rect frame) {
    View::setFrame(frame);
    // The content view fills the cell in the cell's own coordinates, so this must follow the base
    // call that updates the bounds.
    contentView_->setFrame(bounds());
}

// Only marks the layout as out of date; prepare() runs in a later pass, so several calls in a row
// cost one. A layout without a collection view does nothing.
void CollectionViewLayout::invalidateLayout() {
    if (CollectionView* view = collectionView()) {
        view->layoutValid_ = false;
        view->setNeedsLayout();
    }
}

// Walks the items with two positions, across within a line and along from line to line. With a
// width of 320, no insets, spacing of 10 and items 100 by 50, three fit at x 0, 110 and 220,
// ending exactly at 320; the fourth would end at 430 and starts a new line at y 60.
void CollectionViewFlowLayout::prepare() {
    frames_.clear();
    CollectionView* view = collectionView();
    if (!view) return;
    const bool vertical = direction_ == ScrollDirection::vertical;
    const Size bounds = view->bounds().size;
    // Along: the scroll direction; across: the other one.
    const double acrossLimit = vertical ? bounds.width : bounds.height;
    double along = 0, extentAcross = 0;
    const int sections = view->numberOfSections();
    for (int section = 0; section < sections; ++section) {
        along += vertical ? sectionInset_.top : sectionInset_.left;
        const double startAcross = vertical ? sectionInset_.left : sectionInset_.top;
        const double endInset = vertical ? sectionInset_.right : sectionInset_.bottom;
        double across = startAcross, lineDepth = 0;
        const int items = view->numberOfItems(section);
        for (int item = 0; item < items; ++item) {
            Size size = itemSize_;
            if (CollectionViewDelegate* d = view->delegate())
                size = d->sizeForItem(*view, {section, item}).value_or(size);
            const double itemAcross = vertical ? size.width : size.height;
            const double itemAlong = vertical ? size.height : size.width;
            // The first item of a line is placed even if it is too large, since a new line would
            // give it no more room. A limit of zero means no size yet, so nothing wraps.
            const bool full = acrossLimit > 0 && across > startAcross && across + itemAcross > acrossLimit - endInset;
            if (full) {
                along += lineDepth + lineSpacing_;
                across = startAcross;
                lineDepth = 0;
            }
            frames_[{section, item}] =
                vertical ? Rect(across, along, size.width, size.height) : Rect(along, across, size.width, size.height);
            across += itemAcross + itemSpacing_;
            // The deepest item sets the line's depth, so the next line clears all of them.
            lineDepth = std::max(lineDepth, itemAlong);
            // across already includes the spacing after this item, which is taken back before the
            // end inset is added.
            extentAcross = std::max(extentAcross, across - itemSpacing_ + endInset);
        }
        // No line spacing follows the last line. An empty section still takes up its two insets.
        along += lineDepth + (vertical ? sectionInset_.bottom : sectionInset_.right);
    }
    contentSize_ = vertical ? Size{std::max(bounds.width, extentAcross), along}
                            : Size{along, std::max(bounds.height, extentAcross)};
}

// A path the last prepare() did not place gives an empty rectangle.
Rect CollectionViewFlowLayout::frameForItem(IndexPath indexPath) const {
    const auto found = frames_.find(indexPath);
    return found == frames_.end() ? Rect() : found->second;
}

CollectionView::CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(std::move(layout)) {
    // The layout must not be null, and it belongs to one collection view: giving it to a second
    // would redirect its back reference.
    layout_->collectionView_ = this;
}

void CollectionView::setDataSource(CollectionViewDataSource* dataSource) {
    dataSource_ = dataSource;
    // Nothing is fetched here. The next query or layout pass reloads through loadIfNeeded().
    loaded_ = false;
}

void CollectionView::setDelegate(CollectionViewDelegate* delegate) {
    delegate_ = delegate;
    // One object gets both item and scroll events, so this replaces a scroll delegate set earlier.
    setScrollDelegate(delegate);
}

void CollectionView::registerCell(const std::string& reuseIdentifier, CellFactory factory) {
    factories_[reuseIdentifier] = std::move(factory);
}

// A free cell of the kind is preferred to a new one, so the factory runs only when none is free.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& reuseIdentifier, IndexPath) {
    if (auto cell = cells_.takeFree(reuseIdentifier)) return cell;
    const auto factory = factories_.find(reuseIdentifier);
    if (factory == factories_.end()) throw std::logic_error("no cell is registered as \"" + reuseIdentifier + "\"");
    auto cell = factory->second();
    cell->reuseIdentifier_ = reuseIdentifier;
    return cell;
}

// Without a data source loaded_ stays false, so one set later is still picked up.
void CollectionView::loadIfNeeded() {
    if (!loaded_ && dataSource()) reloadData();
}

void CollectionView::reloadData() {
    // Set before the data source is called: if it asks this view for a count, loadIfNeeded() must
    // not start another reload.
    loaded_ = true;
    cells_.forgetAll();
    itemCounts_.clear();
    if (CollectionViewDataSource* source = dataSource()) {
        const int sections = std::max(0, source->numberOfSections(*this));
        for (int section = 0; section < sections; ++section) {
            // A negative count is stored as 0.
            itemCounts_.push_back(std::max(0, source->numberOfItems(*this, section)));
        }
    }
    layoutValid_ = false;
    showItemsInView();
}

void CollectionView::prepareLayoutIfNeeded() {
    if (layoutValid_) return;
    // Set before prepare(), so a call back into this method returns at once and an invalidation
    // made during prepare() is not overwritten.
    layoutValid_ = true;
    layout_->prepare();
    setContentSize(layout_->collectionViewContentSize());
}

// Tests each item's frame on each call, scrolling included, so the cost grows with the total
// number of items, not the visible ones.
void CollectionView::showItemsInView() {
    if (!loaded_) return;
    prepareLayoutIfNeeded();
    const Rect viewport = bounds();
    const bool everything = viewport.size.width <= 0 || viewport.size.height <= 0;
    ReusableCells<CollectionViewCell>::Placed inView;
    for (int section = 0; section < static_cast<int>(itemCounts_.size()); ++section) {
        for (int item = 0; item < itemCounts_[section]; ++item) {
            const Rect frame = layout_->frameForItem({section, item});
            if (everything || frame.intersects(viewport)) inView.push_back({{section, item}, frame});
        }
    }
    CollectionViewDataSource* source = dataSource();
    if (!source) return;
    cells_.show(
        *this, inView, [&](IndexPath indexPath) { return source->cellForItem(*this, indexPath); },
        [&](CollectionViewCell& cell, IndexPath indexPath) {
            // Sets the state both ways, as a reused cell may still carry the selection of the item
            // it showed before.
            cell.setSelected(std::find(selected_.begin(), selected_.end(), indexPath) != selected_.end());
            if (CollectionViewDelegate* d = delegate()) d->willDisplayCell(*this, cell, indexPath);
        },
        [&](CollectionViewCell& cell, IndexPath indexPath) {
            if (CollectionViewDelegate* d = delegate()) d->didEndDisplayingCell(*this, cell, indexPath);
        });
}

int CollectionView::numberOfSections() {
    loadIfNeeded();
    return static_cast<int>(itemCounts_.size());
}

// A section out of range has no items, so callers need not check it first.
int CollectionView::numberOfItems(int section) {
    loadIfNeeded();
    return section >= 0 && section < static_cast<int>(itemCounts_.size()) ? itemCounts_[section] : 0;
}

CollectionViewCell* CollectionView::cellForItem(IndexPath indexPath) {
    loadIfNeeded();
    return cells_.cell(indexPath);
}

std::vector<CollectionViewCell*> CollectionView::visibleCells() {
    loadIfNeeded();
    return cells_.cells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    loadIfNeeded();
    return cells_.indexPaths();
}

std::optional<IndexPath> CollectionView::indexPath(const CollectionViewCell& cell) { return cells_.indexPath(cell); }

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const { return selected_; }

// Each position sets one axis and leaves the other at its current offset. For right, an item
// ending at x 500 in a view 320 wide asks for offset 180.
void CollectionView::scrollToItem(IndexPath indexPath, CollectionViewScrollPosition position, bool animated) {
    loadIfNeeded();
    prepareLayoutIfNeeded();
    const Rect frame = layout_->frameForItem(indexPath);
    const Size size = bounds().size;
    Point offset = contentOffset();
    switch (position) {
        case CollectionViewScrollPosition::left:
            offset.x = frame.minX();
            break;
        case CollectionViewScrollPosition::centeredHorizontally:
            offset.x = frame.midX() - size.width / 2;
            break;
        case CollectionViewScrollPosition::right:
            offset.x = frame.maxX() - size.width;
            break;
        case CollectionViewScrollPosition::top:
            offset.y = frame.minY();
            break;
        case CollectionViewScrollPosition::centeredVertically:
            offset.y = frame.midY() - size.height / 2;
            break;
        case CollectionViewScrollPosition::bottom:
            offset.y = frame.maxY() - size.height;
            break;
    }
    const Point most = maximumOffset();
    // Keeps the content's edges in place: centring an item whose middle is at 50 in a width of 320
    // asks for -110, which becomes 0 when there is no left inset.
    offset = {std::clamp(offset.x, -contentInset().left, most.x), std::clamp(offset.y, -contentInset().top, most.y)};
    setContentOffset(offset, animated);
}

void CollectionView::layoutSubviews() {
    loadIfNeeded();
    showItemsInView();
}

void CollectionView::setFrame(Rect frame) {
    // Compared before the base call, after which the old size is gone. A move alone keeps the
    // layout, as the frames do not depend on the view's position.
    const bool resized = frame.size != this->frame().size;
    ScrollView::setFrame(frame);
    if (resized) layoutValid_ = false;
}

void CollectionView::traitCollectionDidChange(const TraitCollection&) { layout_->invalidateLayout(); }

// Selects one item at a time. The hit view may lie inside a cell, so the item is found from the
// cell that contains it; a tap outside the cells is not handled.
bool CollectionView::handleTap(View& hit, Point) {
    loadIfNeeded();
    const auto tapped = cells_.indexPathContaining(hit);
    if (!tapped) return false;
    for (const auto& previous : selected_) {
        // A selected item that has no cell now is skipped; showItemsInView() sets its state when
        // it is shown again.
        if (CollectionViewCell* old = cellForItem(previous)) old->setSelected(false);
    }
    // Stored before the delegate is told, so a delegate that asks for the selected items gets the
    // new one. Tapping the selected item again still tells the delegate.
    selected_ = {*tapped};
    cellForItem(*tapped)->setSelected(true);
    if (CollectionViewDelegate* d = delegate()) d->didSelectItem(*this, *tapped);
    return true;
}

}  // namespace platform::ui
