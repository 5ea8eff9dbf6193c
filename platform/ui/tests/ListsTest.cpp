/*
 * Puts lists on a test screen and checks which cells they make, which callbacks they send and what
 * sizes they report. A fixture shows a table filled by one object that acts as both data source
 * and delegate; the tests change its names or act as the user, then read the visible cells or the
 * calls it recorded. The collection and pager tests bring small sources of their own, which
 * likewise keep what they were told in plain fields. A change of data, frame or text size is
 * followed by a reload or a forced layout pass before the result is read.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/CollectionView.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/TableView.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform::ui {
namespace {

// Registered in place of a plain cell so that a test can tell recycled cells from new ones: a new
// cell has a count of 0. The override does not call the base version, and no old name lingers
// because cellForRow sets the text on each request.
class CountingCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    void prepareForReuse() override { ++reuses; }
    int reuses = 0;
};

// Stops: the first row is the origin, the others can be deleted and moved.
class Stops : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfRows(TableView&, int) override { return static_cast<int>(names.size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath indexPath) override {
        ++asked;
        auto cell = table.dequeueReusableCell("stop", indexPath);
        cell->textLabel().setText(names[indexPath.row()]);
        return cell;
    }
    bool canEditRow(TableView&, IndexPath indexPath) override { return indexPath.row() > 0; }
    bool canMoveRow(TableView& table, IndexPath indexPath) override { return canEditRow(table, indexPath); }
    // The name goes before the reload, because reloadData asks numberOfRows again; the other way
    // round the table would still show the deleted row.
    void commitEditing(TableView& table, TableViewCellEditingStyle, IndexPath indexPath) override {
        names.erase(names.begin() + indexPath.row());
        table.reloadData();
    }
    // Only records the indices and leaves `names` in the old order, so a test checks a move
    // through `moves` and not through the rows shown.
    void moveRow(TableView&, IndexPath from, IndexPath to) override { moves.push_back({from.row(), to.row()}); }
    void didSelectRow(TableView&, IndexPath indexPath) override { selected.push_back(indexPath.row()); }

    std::vector<std::string> names{"Origin", "Gate 1", "Cafe", "Gate 2", "Toilets", "Exit"};
    std::vector<std::pair<int, int>> moves;
    std::vector<int> selected;
    int asked = 0;
};

class ListsTest : public UiTest {
protected:
    // The height of 132 at 44 a row leaves exactly three rows in view, which the expected names
    // rely on. The cell class is registered before the data source is set, since cellForRow
    // dequeues "stop" and an identifier that is not registered throws.
    ListsTest() {
        show(root);
        table->setFrame(Rect(0, 0, 390, 132));
        table->setRowHeight(44);
        table->registerCell<CountingCell>("stop");
        table->setDataSource(&stops);
        table->setDelegate(&stops);
        root->view()->addSubview(table);
    }
    std::vector<std::string> shownNames() {
        std::vector<std::string> names;
        for (TableViewCell* cell : table->visibleCells()) names.push_back(cell->textLabel().text());
        return names;
    }
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<TableView> table = std::make_shared<TableView>();
    Stops stops;
};

TEST_F(ListsTest, TablesAskForTheRowsInViewAndReuseCellsThatScrollOut) {
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Origin", "Gate 1", "Cafe"}));
    // The height counts all six rows, 264, although only three of them have cells.
    EXPECT_EQ(table->contentSize().height, 6 * 44);
    table->scrollToRow({0, 5}, TableViewScrollPosition::bottom, false);
    // Bottom alignment puts the end of row 5, at 264, on the lower edge of the view: 264 - 132 =
    // 132, so rows 3 to 5 are in view.
    EXPECT_EQ(table->contentOffset().y, 6 * 44 - 132);
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Gate 2", "Toilets", "Exit"}));
    int reuses = 0;
    // The cast holds because the fixture registers CountingCell as the one class behind "stop".
    for (TableViewCell* cell : table->visibleCells()) reuses += static_cast<CountingCell*>(cell)->reuses;
    EXPECT_EQ(reuses, 3) << "the three cells that left were handed out again";
    // Row 0 has scrolled out, so it has no cell even though the data source still has the row.
    EXPECT_EQ(table->cellForRow({0, 0}), nullptr);

    // The touch lands on the label inside the cell and must still count as a tap on the row.
    ASSERT_TRUE(SimulatedUser::tap(table->cellForRow({0, 4})->textLabel()));
    EXPECT_EQ(stops.selected, std::vector<int>{4});
    EXPECT_EQ(Accessibility::spokenText(*table->cellForRow({0, 4})), "selected, Toilets");
    EXPECT_THROW(table->dequeueReusableCell("unknown", IndexPath{}), std::logic_error);
}

// Before its layout gives it a size a table shows the rows of a screen's height, so its first rows can be
// read, but a list of 50,000 results does not make a cell for every row.
TEST_F(ListsTest, ATableWithoutASizeShowsAScreensHeightOfRows) {
    stops.names.assign(50'000, "Gate");
    table->setFrame(Rect(0, 0, 390, 0));
    table->reloadData();
    // Rounded up so that a row cut off by the lower edge counts too: a height of 844 would give
    // 19.18 and so 20 rows.
    const auto screenRows = static_cast<std::size_t>(std::ceil(Screen::main().bounds().size.height / 44));
    EXPECT_EQ(table->visibleCells().size(), screenRows);
    EXPECT_NE(table->cellForRow({0, 0}), nullptr);
    // Rows count from 0, so the index equal to the number of cells is the first row without one.
    EXPECT_EQ(table->cellForRow({0, static_cast<int>(screenRows)}), nullptr);
    EXPECT_EQ(table->contentSize().height, 50'000 * 44);
    table->setFrame(Rect(0, 0, 390, 132));
    // Cells are matched to the new frame during layout, so the pass is forced here before they are
    // counted.
    table->layoutIfNeeded();
    EXPECT_EQ(table->visibleCells().size(), 3u) << "once sized, the rows in view";
}

TEST_F(ListsTest, EditingFollowsTheDataSourcesRules) {
    EXPECT_FALSE(table->userDeletesRow({0, 0})) << "the origin cannot go";
    EXPECT_TRUE(table->userDeletesRow({0, 2}));
    // "Cafe" was row 2; commitEditing removed it and reloaded, so "Gate 2" moves up into the third
    // place in view.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Origin", "Gate 1", "Gate 2"}));

    EXPECT_FALSE(table->userMovesRow({0, 1}, {0, 3})) << "rows move only while editing";
    table->setEditing(true);
    EXPECT_TRUE(table->cellForRow({0, 1})->isEditing());
    // Editing mode alone is not enough: canMoveRow still refuses the origin, and no move reaches
    // the data source.
    EXPECT_FALSE(table->userMovesRow({0, 0}, {0, 3}));
    EXPECT_TRUE(table->userMovesRow({0, 1}, {0, 3}));
    EXPECT_EQ(stops.moves, (std::vector<std::pair<int, int>>{{1, 3}}));

    // The tap itself succeeds because the cell can be reached; it is the selection callback that
    // is held back.
    ASSERT_TRUE(SimulatedUser::tap(*table->cellForRow({0, 1})));
    EXPECT_TRUE(stops.selected.empty()) << "no selection while editing unless allowed";
    table->setAllowsSelectionDuringEditing(true);
    ASSERT_TRUE(SimulatedUser::tap(*table->cellForRow({0, 1})));
    // A single entry shows that the earlier tap was dropped, not saved up until selection was
    // allowed.
    EXPECT_EQ(stops.selected, std::vector<int>{1});
}

TEST_F(ListsTest, ContentSizeChangesReachObserversAndSubclasses) {
    std::vector<double> heights;
    table->observeContentSize([&](ScrollView& list) { heights.push_back(list.contentSize().height); });
    table->reloadData();
    stops.names.pop_back();
    table->reloadData();
    table->reloadData();
    // Six rows give 264 and five give 220. The last reload leaves the height at 220, so it adds no
    // entry.
    EXPECT_EQ(heights, (std::vector<double>{6 * 44, 5 * 44})) << "only changes are told";

    class ReportingCollection : public CollectionView {
    public:
        using CollectionView::CollectionView;
        // The base call comes first so that contentSize() already returns the new value when it is
        // recorded.
        void setContentSize(Size size) override {
            CollectionView::setContentSize(size);
            reported.push_back(contentSize());
        }
        std::vector<Size> reported;
    };
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    auto buttons = std::make_shared<ReportingCollection>(Rect(0, 0, 120, 300), layout);
    buttons->registerCell<CollectionViewCell>("button");
    class Three : public CollectionViewDataSource {
    public:
        int numberOfItems(CollectionView&, int) override { return 3; }
        std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& c, IndexPath i) override {
            return c.dequeueReusableCell("button", i);
        }
    } three;
    buttons->setDataSource(&three);
    buttons->reloadData();
    // The layout keeps its default items of 50 by 50 and gaps of 10. Two items take 110 of the 120
    // points and a third would need 170, so it starts a second line and the height becomes 110.
    // The size is reported once, although the data source was set before the reload.
    EXPECT_EQ(buttons->reported, std::vector<Size>{(Size{120, 50 + 10 + 50})}) << "two items a line, two lines";
}

// A strip of terminal badges whose item size follows the text size on every preparation.
class TerminalLayout : public CollectionViewFlowLayout {
public:
    // The metrics are set before the base prepares, because the base works out the item frames
    // from them. Reading the traits here and not in a constructor lets an existing layout follow a
    // later change of text size.
    void prepare() override {
        ++preparations;
        const bool large = isAccessibilityCategory(Screen::main().traitCollection().preferredContentSizeCategory);
        setItemSize({large ? 83.0 : 53.0, 101});
        setSectionInset({0, 12, 0, 12});
        setMinimumLineSpacing(24);
        setMinimumInteritemSpacing(24);
        CollectionViewFlowLayout::prepare();
    }
    int preparations = 0;
};

class Terminals : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    int numberOfItems(CollectionView&, int) override { return count; }
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& collection, IndexPath indexPath) override {
        return collection.dequeueReusableCell("terCell", indexPath);
    }
    void didSelectItem(CollectionView&, IndexPath indexPath) override { chosen = indexPath.item; }
    int count = 6;
    // -1 stands for no choice yet, since 0 is a valid item.
    int chosen = -1;
};

TEST_F(ListsTest, FlowLayoutsPrepareOnReloadsAndTraitChangesAndCentreAnItemOnRequest) {
    auto layout = std::make_shared<TerminalLayout>();
    // With horizontal scrolling each column is a line, so the line spacing of 24 separates
    // neighbours. The strip is 103 high and an item 101, so a column holds one item.
    layout->setScrollDirection(ScrollDirection::horizontal);
    auto strip = std::make_shared<CollectionView>(Rect(0, 700, 200, 103), layout);
    strip->registerCell<CollectionViewCell>("terCell");
    Terminals terminals;
    strip->setDataSource(&terminals);
    strip->setDelegate(&terminals);
    root->view()->addSubview(strip);

    EXPECT_EQ(strip->numberOfItems(0), 6);
    // 12 + 318 + 120 + 12 = 462: six items have five gaps between them, and the insets stand at
    // both ends.
    EXPECT_EQ(strip->contentSize().width, 12 + 6 * 53 + 5 * 24 + 12);
    EXPECT_EQ(layout->frameForItem({0, 1}), Rect(12 + 53 + 24, 0, 53, 101));
    strip->scrollToItem({0, 2}, CollectionViewScrollPosition::centeredHorizontally, false);
    // Item 2 starts at 12 + 2 * 77 = 166 and has its middle at 192.5; half of the 200 point strip
    // less gives an offset of 92.5.
    EXPECT_EQ(strip->contentOffset().x, layout->frameForItem({0, 2}).midX() - 100);
    strip->scrollToItem({0, 5}, CollectionViewScrollPosition::centeredHorizontally, false);
    // Centring item 5 would need 423.5 - 100 = 323.5, but the content ends at 462, so the offset
    // stops at 262.
    EXPECT_EQ(strip->contentOffset().x, strip->contentSize().width - 200) << "never past the end";

    ASSERT_TRUE(SimulatedUser::tap(*strip->cellForItem({0, 5})));
    EXPECT_EQ(terminals.chosen, 5);

    // Earlier layout passes have already prepared an unstated number of times, so only the
    // difference from here is checked.
    const int before = layout->preparations;
    TraitCollection large;
    large.preferredContentSizeCategory = ContentSizeCategory::accessibilityLarge;
    Screen::main().setTraitCollection(large);
    strip->layoutIfNeeded();
    EXPECT_EQ(layout->preparations, before + 1);
    EXPECT_EQ(layout->frameForItem({0, 0}).size.width, 83);
}

// Three pages, 0 to 2, whose title holds their index. The neighbours are worked out from that
// title, so no list of pages is kept and each request makes a new controller. A null neighbour at
// either end is what makes the pager refuse a swipe.
class Pages : public PageViewControllerDataSource, public PageViewControllerDelegate {
public:
    std::shared_ptr<ViewController> viewControllerBefore(PageViewController&, ViewController& page) override {
        const int index = indexOf(page);
        return index > 0 ? make(index - 1) : nullptr;
    }
    std::shared_ptr<ViewController> viewControllerAfter(PageViewController&, ViewController& page) override {
        const int index = indexOf(page);
        return index + 1 < 3 ? make(index + 1) : nullptr;
    }
    void didFinishAnimating(PageViewController& pages, bool, const std::vector<ViewController*>&,
                            bool completed) override {
        // An abandoned swipe leaves the old page in front, so `current` moves only on completion,
        // while `finished` records both outcomes.
        if (completed) current = indexOf(*pages.viewControllers().front());
        finished.push_back(completed);
    }
    std::shared_ptr<ViewController> make(int index) {
        auto page = std::make_shared<ViewController>();
        page->setTitle(std::to_string(index));
        return page;
    }
    // std::stoi throws on a title that is not a number, so only pages built by make() may be
    // passed in.
    static int indexOf(ViewController& page) { return std::stoi(page.title()); }
    int current = 0;
    std::vector<bool> finished;
};

TEST_F(ListsTest, PagesTurnBySwipesThatTheDataSourceAllows) {
    auto pager = std::make_shared<PageViewController>();
    Pages pages;
    pager->setDataSource(&pages);
    pager->setDelegate(&pages);
    bool done = false;
    // Without animation the completion runs before the call returns, so `done` can be checked on
    // the next line.
    pager->setViewControllers({pages.make(0)}, PageNavigationDirection::forward, false, [&](bool) { done = true; });
    EXPECT_TRUE(done);
    // Containment goes in this order: adopt the child, add its view, then confirm the move. The
    // root is already on screen, so the pager and its page count as appeared at once.
    root->addChild(pager);
    root->view()->addSubview(pager->view());
    pager->didMove(root.get());
    EXPECT_EQ(pager->appearanceState(), AppearanceState::appeared);
    EXPECT_EQ(pager->viewControllers().front()->appearanceState(), AppearanceState::appeared);

    EXPECT_FALSE(pager->swipe(PageNavigationDirection::reverse)) << "nothing before the first page";
    // The false argument abandons the swipe. The call still returns true because a next page
    // exists, and didFinishAnimating is told false.
    EXPECT_TRUE(pager->swipe(PageNavigationDirection::forward, false));
    EXPECT_EQ(pages.current, 0) << "an abandoned swipe keeps the page";
    EXPECT_TRUE(pager->swipe(PageNavigationDirection::forward));
    EXPECT_EQ(pages.current, 1);
    EXPECT_EQ(pages.finished, (std::vector<bool>{false, true}));
    EXPECT_EQ(pager->viewControllers().front()->parent(), pager.get());
}

}  // namespace
}  // namespace platform::ui
