#pragma once
// The rating survey as the navigation screen offers it when guidance ends: whether to offer it, and
// the screen to present.
#include <memory>

#include "platform/ui/ViewController.h"

namespace palvexa {

class MainMapVController;
class SurveyOpener;
struct Route;

class RouteSurvey {
public:
    virtual ~RouteSurvey() = default;
    // `hasFinished`: the user confirmed arrival; `lastDistance`: the metres to go last shown.
    virtual bool offerAfter(const Route& route, bool hasFinished, double lastDistance) = 0;
    // The survey screen, telling `opener` once it has closed.
    virtual std::shared_ptr<platform::ui::ViewController> makeSurvey(std::weak_ptr<SurveyOpener> opener) = 0;

    // The launch policy and the survey over this map controller.
    static std::shared_ptr<RouteSurvey> standard(std::weak_ptr<MainMapVController> map);
};

}  // namespace palvexa
