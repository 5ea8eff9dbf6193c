/*
 * Builds the survey around a SharedMapSettings made from the weak map reference, so the survey
 * asks for airport, building and floor through the SettingsMap interface.
 */
#include "ViewControllers/Survey/SharedMapSurvey.h"

#include "ViewControllers/Settings/SharedMapSettings.h"

namespace palvexa {

std::shared_ptr<SurveyViewController> makeSurveyOverMap(std::weak_ptr<MainMapVController> map, bool hasIssue,
                                                        bool success, std::weak_ptr<SurveyOpener> opener) {
    return std::make_shared<SurveyViewController>(
        hasIssue, success, std::make_shared<SharedMapSettings>(std::move(map)), std::move(opener));
}

}  // namespace palvexa
