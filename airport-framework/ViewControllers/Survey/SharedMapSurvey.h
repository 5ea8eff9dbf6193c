#pragma once
// The survey over a map controller, which names the airport, building and floor in its events.
#include <memory>

#include "ViewControllers/Survey/SurveyViewController.h"

namespace palvexa {

class MainMapVController;

std::shared_ptr<SurveyViewController> makeSurveyOverMap(std::weak_ptr<MainMapVController> map, bool hasIssue,
                                                        bool success, std::weak_ptr<SurveyOpener> opener = {});

}  // namespace palvexa
