#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

namespace platform::ui {

class CollectionView;

// One item of a collection; its content goes into the content view.
class CollectionViewCell : public View {
public:
    explicit CollectionViewCell(Rect frame = Rect());
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    View& contentView() { return *contentView_; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    virtual void prepareForReuse() {}
    void setFrame(Rect frame) override;

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    bool selected_ = false;
};

// Places the items of a collection view. prepare() runs before each layout pass that follows an
// invalidation (reloads, trait changes, invalidateLayout).
class CollectionViewLayout : public virtual Lifetime {
public:
    virtual void prepare() {}
    virtual Size collectionViewContentSize() const = 0;
    virtual Rect frameForItem(IndexPath indexPath) const = 0;
    void invalidateLayout();
    CollectionView* collectionView() const { return collectionView_.get(); }

private:
    friend class CollectionView;
    WeakRef<CollectionView> collectionView_;
};

enum class ScrollDirection { vertical, horizontal };

class CollectionViewDataSource : public virtual Lifetime {
public:
    virtual int numberOfSections(CollectionView& collection) { return 1; }
    virtual int numberOfItems(CollectionView& collection, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& collection, IndexPath indexPath) = 0;
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual void didSelectItem(CollectionView& collection, IndexPath indexPath) {}
    virtual void willDisplayCell(CollectionView& collection, CollectionViewCell& cell, IndexPath indexPath) {}
    // The cell's item has left the visible part (a scroll); not told on a reload.
    virtual void didEndDisplayingCell(CollectionView& collection, CollectionViewCell& cell, IndexPath indexPath) {}
    // For flow layouts: the size of one item; nothing for the layout's item size.
    virtual std::optional<Size> sizeForItem(CollectionView& collection, IndexPath indexPath) { return std::nullopt; }
};

// Items in lines: along the scroll direction lines follow each other, across it items fill a line
// until it is full (one line when the collection has no size across).
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size size) { itemSize_ = size; }
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(EdgeInsets inset) { sectionInset_ = inset; }
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double spacing) { lineSpacing_ = spacing; }
    double minimumInteritemSpacing() const { return itemSpacing_; }
    void setMinimumInteritemSpacing(double spacing) { itemSpacing_ = spacing; }
    ScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(ScrollDirection direction) { direction_ = direction; }

    void prepare() override;
    Size collectionViewContentSize() const override { return contentSize_; }
    Rect frameForItem(IndexPath indexPath) const override;

private:
    Size itemSize_{50, 50};
    EdgeInsets sectionInset_;
    double lineSpacing_ = 10;
    double itemSpacing_ = 10;
    ScrollDirection direction_ = ScrollDirection::vertical;
    std::map<IndexPath, Rect> frames_;
    Size contentSize_;
};

enum class CollectionViewScrollPosition { left, centeredHorizontally, right, top, centeredVertically, bottom };

// Items from a data source placed by a layout; cells are asked for the items in view (all items
// while the collection has no size) and reused by kind.
class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;

    CollectionView(Rect frame, std::shared_ptr<CollectionViewLayout> layout);

    CollectionViewLayout& layout() { return *layout_; }
    CollectionViewDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(CollectionViewDataSource* dataSource);
    CollectionViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(CollectionViewDelegate* delegate);

    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    template <class Cell>
    void registerCell(const std::string& reuseIdentifier) {
        registerCell(reuseIdentifier, [] { return std::make_shared<Cell>(); });
    }
    // Throws std::logic_error for a kind that is not registered, as on the platform.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier, IndexPath indexPath);

    void reloadData();
    int numberOfSections();
    int numberOfItems(int section);
    CollectionViewCell* cellForItem(IndexPath indexPath);
    std::vector<CollectionViewCell*> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::optional<IndexPath> indexPath(const CollectionViewCell& cell);
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    void scrollToItem(IndexPath indexPath, CollectionViewScrollPosition position, bool animated);

    void layoutSubviews() override;
    bool handleTap(View& hit, Point location) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    void setFrame(Rect frame) override;

protected:
    void didScroll() override { showItemsInView(); }

private:
    friend class CollectionViewLayout;
    void loadIfNeeded();
    void prepareLayoutIfNeeded();
    void showItemsInView();

    std::shared_ptr<CollectionViewLayout> layout_;
    bool layoutValid_ = false;
    WeakRef<CollectionViewDataSource> dataSource_;
    WeakRef<CollectionViewDelegate> delegate_;
    std::map<std::string, CellFactory> factories_;
    ReusableCells<CollectionViewCell> cells_;
    std::vector<int> itemCounts_;
    std::vector<IndexPath> selected_;
    bool loaded_ = false;
};

}  // namespace platform::ui
