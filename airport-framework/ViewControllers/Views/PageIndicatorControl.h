#pragma once
// The strip under paged cards and pages: the page dots, a label with the page number and count
// that shows at each page change and fades 1.2 s later, and a next button. Owners set the current
// page and the count, then call currentPageChanged(), and wire the next button themselves.
#include <memory>

#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace palvexa {

class PageIndicatorControl : public platform::ui::View {
public:
    static constexpr double kLabelShownSeconds = 1.2;
    static constexpr double kFadeSeconds = 0.8;

    explicit PageIndicatorControl(platform::ui::Rect frame = {});
    ~PageIndicatorControl() override;

    void currentPageChanged();

    std::shared_ptr<platform::ui::PageControl> pageControl = std::make_shared<platform::ui::PageControl>();
    std::shared_ptr<platform::ui::Label> pagesLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Button> nextPageButton = std::make_shared<platform::ui::Button>();
    int currentPage = 0;
    int numberOfPages = 0;
    std::shared_ptr<platform::Timer> timer;
};

}  // namespace palvexa
