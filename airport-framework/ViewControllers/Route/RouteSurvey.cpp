#include "ViewControllers/Route/RouteSurvey.h"

#include "ViewControllers/Survey/SharedMapSurvey.h"
#include "ViewControllers/Survey/SurveyLaunchAnalysis.h"

namespace palvexa {

namespace {

class StandardSurvey : public RouteSurvey {
public:
    explicit StandardSurvey(std::weak_ptr<MainMapVController> map) : map_(std::move(map)) {}
    bool offerAfter(const Route&, bool hasFinished, double lastDistance) override {
        return SurveyLaunchAnalysis::sendNewSurvey(hasFinished, lastDistance);
    }
    std::shared_ptr<platform::ui::ViewController> makeSurvey(std::function<void()> done) override {
        // The shared map names the airport, building and floor in the survey's events.
        auto survey = makeSurveyOverMap(map_, false, true);
        survey->completionBlock = std::move(done);
        return survey;
    }

private:
    std::weak_ptr<MainMapVController> map_;
};

}  // namespace

std::shared_ptr<RouteSurvey> RouteSurvey::standard(std::weak_ptr<MainMapVController> map) {
    return std::make_shared<StandardSurvey>(std::move(map));
}

}  // namespace palvexa
