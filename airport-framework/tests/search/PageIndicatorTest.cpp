// The page indicator: the page number and count, shown at each change and faded 1.2 s after the
// last one; a page change during a fade keeps the label shown.
#include <gtest/gtest.h>

#include "ViewControllers/Views/PageIndicatorControl.h"
#include "platform/foundation/ManualExecutor.h"

namespace palvexa {
namespace {

class PageIndicatorTest : public ::testing::Test {
protected:
    platform::ManualExecutor executor;
    PageIndicatorControl control;

    void show(int page, int count) {
        control.currentPage = page;
        control.numberOfPages = count;
        control.pageControl->setNumberOfPages(count);
        control.currentPageChanged();
    }
};

TEST_F(PageIndicatorTest, TheLabelNamesThePageAndFadesAfterTheLastChange) {
    show(2, 5);
    EXPECT_EQ(control.pagesLabel->text(), "3 of 5");
    EXPECT_EQ(control.pageControl->currentPage(), 2);
    executor.advanceBy(0.5);
    show(3, 5);
    executor.advanceBy(1.1);
    EXPECT_EQ(control.pagesLabel->layer().opacity(), 1) << "1.2 s after the second change, not the first";
    executor.advanceBy(0.1 + PageIndicatorControl::kFadeSeconds);
    EXPECT_EQ(control.pagesLabel->layer().opacity(), 0);
    EXPECT_TRUE(control.pagesLabel->isHidden());

    show(4, 5);
    EXPECT_FALSE(control.pagesLabel->isHidden());
    EXPECT_EQ(control.pagesLabel->layer().opacity(), 1);
    EXPECT_EQ(control.nextPageButton->accessibilityLabel(), "next");
}

TEST_F(PageIndicatorTest, APageChangeDuringTheFadeKeepsTheLabelShown) {
    show(0, 2);
    executor.advanceBy(PageIndicatorControl::kLabelShownSeconds + 0.3);  // fading
    show(1, 2);
    executor.advanceBy(PageIndicatorControl::kFadeSeconds);  // the old fade's end
    EXPECT_FALSE(control.pagesLabel->isHidden());
    EXPECT_EQ(control.pagesLabel->layer().opacity(), 1);
    EXPECT_EQ(control.pagesLabel->text(), "2 of 2");
}

}  // namespace
}  // namespace palvexa
