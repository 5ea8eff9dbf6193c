#pragma once
// The rating survey as the navigation screen offers it when guidance ends: whether to offer it, and
// the screen to present. By default the survey's launch policy and its screen over the shared map.
#include <functional>
#include <memory>

#include "platform/ui/ViewController.h"

namespace palvexa {

struct Route;

class RouteSurvey {
public:
    virtual ~RouteSurvey() = default;
    // `hasFinished`: the user confirmed arrival; `lastDistance`: the metres to go last shown.
    virtual bool offerAfter(const Route& route, bool hasFinished, double lastDistance) = 0;
    // The survey screen; `done` runs once it has closed.
    virtual std::shared_ptr<platform::ui::ViewController> makeSurvey(std::function<void()> done) = 0;

    static std::shared_ptr<RouteSurvey> standard();
};

}  // namespace palvexa
