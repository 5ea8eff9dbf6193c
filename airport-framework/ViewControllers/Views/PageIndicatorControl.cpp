/*
 * Lays out page dots, a page-count label and a next button in one row, and shows the count briefly
 * at each page change. The constructor fixes looks and constraints once; currentPageChanged() then
 * reads the public counters, makes the label visible and starts a one-shot timer whose callback
 * fades the label and finally hides it. The counters must be set before that call, since assigning
 * them alone updates nothing on screen.
 */
#include "ViewControllers/Views/PageIndicatorControl.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;

PageIndicatorControl::PageIndicatorControl(Rect frame) : View(frame) {
    pageControl->setCurrentPageIndicatorTintColor(Constants::Color::greenTextAa);
    pageControl->setPageIndicatorTintColor(Constants::Color::lightGreyDots);
    pageControl->setIsAccessibilityElement(false);
    pageControl->setUserInteractionEnabled(false);
    // With 250 against the label's 750, the dots give up width first in a narrow row and the page
    // count stays readable.
    pageControl->setContentCompressionResistancePriority(250, LayoutAxis::horizontal);
    pagesLabel->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansRegular14()));
    pagesLabel->setTextColor(Constants::Color::greyDensoAa);
    pagesLabel->setContentCompressionResistancePriority(750, LayoutAxis::horizontal);
    nextPageButton->setBackgroundColor(Constants::Color::bgStandard);
    nextPageButton->layer().setCornerRadius(10);
    nextPageButton->setClipsToBounds(true);
    nextPageButton->setImage(Image::named("flechaHorizontalT", Constants::SDK_BUNDLE()));
    nextPageButton->setAccessibilityLabel(platform::localized("next"));
    for (const std::shared_ptr<View>& view : {std::shared_ptr<View>(pageControl), std::shared_ptr<View>(pagesLabel),
                                              std::shared_ptr<View>(nextPageButton)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }
    const std::map<std::string, std::shared_ptr<View>> views{
        {"pageControl", pageControl}, {"pagesLabel", pagesLabel}, {"nextPageButton", nextPageButton}};
    LayoutConstraint::activate(
        LayoutConstraint::constraints("|-[pageControl]-[pagesLabel]-[nextPageButton(40)]-26-|", 0, {}, views));
    // The button sets the strip's height, 4 + 40 + 4 = 48 points, and the dots and label are
    // centred on it.
    LayoutConstraint::activate(LayoutConstraint::constraints("V:|-4-[nextPageButton(40)]-4-|", 0, {}, views));
    LayoutConstraint::activate({pageControl->centerYAnchor().constraintEqualTo(nextPageButton->centerYAnchor()),
                                pagesLabel->centerYAnchor().constraintEqualTo(nextPageButton->centerYAnchor())});
}

PageIndicatorControl::~PageIndicatorControl() {
    // Cancels a fade that has not started yet, because the timer may outlive the control.
    if (timer) timer->invalidate();
}

void PageIndicatorControl::currentPageChanged() {
    // currentPage counts from zero, so 0 with numberOfPages 3 reads "1 of 3" in English.
    pagesLabel->setText(std::to_string(currentPage + 1) + " " + platform::localized("of") + " " +
                        std::to_string(numberOfPages));
    pageControl->setCurrentPage(currentPage);
    pagesLabel->setHidden(false);
    pagesLabel->layer().setOpacity(1);
    // Restarts the wait for each page. Otherwise a change 1.0 s after the last one would see its
    // label start to fade after only 0.2 s.
    if (timer) timer->invalidate();
    nextPageButton->setAccessibilityLabel(platform::localized("next"));
    // Captures the label and not the control, so the callback and the fade's completion never
    // reach through a destroyed control.
    timer = platform::Timer::scheduled(kLabelShownSeconds, false, [label = pagesLabel](platform::Timer&) {
        View::animate(
            kFadeSeconds, [label] { label->layer().setOpacity(0); },
            [label](bool finished) {
                // A fade cut short, or overtaken by a page change that showed the label again,
                // leaves it in place.
                if (finished && label->layer().opacity() == 0) label->setHidden(true);
            });
    });
}

}  // namespace palvexa
