#pragma once

#include <functional>
#include <memory>

namespace platform::ui {

class ViewController;

// Modal presentation and dismissal: appearance calls in the platform's order, the default slide or
// the presented controller's custom animator, and the container the presented view lives in.
class Presentation {
public:
    static constexpr double kDefaultDuration = 0.3;
    static void present(ViewController& source, std::shared_ptr<ViewController> presented, bool animated,
                        std::function<void()> completion);
    static void dismiss(ViewController& requester, bool animated, std::function<void()> completion);
};

}  // namespace platform::ui
