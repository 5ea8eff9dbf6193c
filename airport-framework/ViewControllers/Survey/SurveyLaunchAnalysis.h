#pragma once
// Whether the star-rating survey is offered when guidance ends: always until a rating has been sent,
// then again once a day has passed and two more route ends have counted. The record lives in the
// user defaults under "surveyLaunchInfoDict".
namespace palvexa {

struct SurveyLaunchAnalysis {
    static constexpr const char* kRecordKey = "surveyLaunchInfoDict";
    static constexpr double kLongestUnfinishedDistance = 30;  // metres still to go
    static constexpr double kDaySeconds = 86400;

    // hasFinished: the user confirmed arrival; lastDistance: the metres to go last shown. A route
    // ended more than 30 m away without arriving never counts. May advance the counter.
    static bool sendNewSurvey(bool hasFinished, double lastDistance);
    // A rating was sent now: the counter starts again from 0.
    static void surveyComplete();
    // One more route end since the last rating; nothing without a well-formed record.
    static void incrementCounter();
};

}  // namespace palvexa
