#include "ViewControllers/Route/RouteSurvey.h"

#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Settings/SharedMapSettings.h"
#include "ViewControllers/Survey/SurveyLaunchAnalysis.h"
#include "ViewControllers/Survey/SurveyViewController.h"

namespace palvexa {

namespace {

class StandardSurvey : public RouteSurvey {
public:
    bool offerAfter(const Route&, bool hasFinished, double lastDistance) override {
        return SurveyLaunchAnalysis::sendNewSurvey(hasFinished, lastDistance);
    }
    std::shared_ptr<platform::ui::ViewController> makeSurvey(std::function<void()> done) override {
        // The shared map names the airport, building and floor in the survey's events.
        auto survey = std::make_shared<SurveyViewController>(
            false, true, std::make_shared<SharedMapSettings>(MainMapVController::sharedInstance()));
        survey->completionBlock = std::move(done);
        return survey;
    }
};

}  // namespace

std::shared_ptr<RouteSurvey> RouteSurvey::standard() { return std::make_shared<StandardSurvey>(); }

}  // namespace palvexa
