/*
 * Supplies the standard survey behind the RouteSurvey interface: the launch analysis decides
 * whether to offer it, and the screen is built over the map controller given at creation.
 */
#include "ViewControllers/Route/RouteSurvey.h"

#include "ViewControllers/Survey/SharedMapSurvey.h"
#include "ViewControllers/Survey/SurveyLaunchAnalysis.h"

namespace palvexa {

namespace {

class StandardSurvey : public RouteSurvey {
public:
    explicit StandardSurvey(std::weak_ptr<MainMapVController> map) : map_(std::move(map)) {}
    // The route plays no part; only confirmed arrival and the last distance decide.
    bool offerAfter(const Route&, bool hasFinished, double lastDistance) override {
        return SurveyLaunchAnalysis::sendNewSurvey(hasFinished, lastDistance);
    }
    std::shared_ptr<platform::ui::ViewController> makeSurvey(std::weak_ptr<SurveyOpener> opener) override {
        // The shared map names the airport, building and floor in the survey's events.
        return makeSurveyOverMap(map_, false, true, std::move(opener));
    }

private:
    // Weak, so a pending survey does not keep the map controller alive.
    std::weak_ptr<MainMapVController> map_;
};

}  // namespace

std::shared_ptr<RouteSurvey> RouteSurvey::standard(std::weak_ptr<MainMapVController> map) {
    return std::make_shared<StandardSurvey>(std::move(map));
}

}  // namespace palvexa
