#include "ViewControllers/Route/RouteSurvey.h"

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
        auto survey = std::make_shared<SurveyViewController>();
        survey->completionBlock = std::move(done);
        return survey;
    }
};

}  // namespace

std::shared_ptr<RouteSurvey> RouteSurvey::standard() { return std::make_shared<StandardSurvey>(); }

}  // namespace palvexa
