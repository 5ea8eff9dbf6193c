#pragma once
// The issue report: a message, an optional contact e-mail and optionally a place, posted to the read
// API's issue endpoint. A report that does not get through is kept under "savedIssueKey", so the next
// opening of the form starts from it.
#include <map>

#include <nlohmann/json.hpp>

#include "Network/DownloadProtocol.h"
#include "ViewControllers/Settings/LocationForm.h"

namespace palvexa {

class IssueForm final : public LocationForm, public DownloadProtocol {
public:
    static constexpr const char* kSavedKey = "savedIssueKey";
    static constexpr const char* kIssuesPath = "/v1/issues/";

    explicit IssueForm(std::shared_ptr<const FormAirport> airport);

    std::string titleForm() const override;
    std::vector<TextEntryLocationForm> textEntries() const override;
    std::string buttonTitle() const override;
    bool positionRequired() const override { return false; }
    std::string savedLocationFormKey() const override { return kSavedKey; }
    bool sendHasDelay() const override { return true; }
    // With the network down the copy is kept and the completion runs before send returns; otherwise
    // it runs on the URL session's queue once the read API answered (only 204 is success).
    void send(const Values& values, const std::optional<Form::Position>& position,
              LocationForm::Completion completion) override;
    bool validPosition(const Form::Position&) const override { return true; }
    FeedbackScreen configureFeedbackScreen(bool success) const override;

    // The report as the read API takes it: "text", the place's "lon", "lat", "building", "level" and
    // "poi_id" (as text), and "notifier_email", each only when there is a value for it.
    static nlohmann::json issueBody(const Values& values, const std::optional<Form::Position>& position);
    // Posts with the stored access token; a 403 starts a new login and fails.
    void postIssue(const nlohmann::json& body, const std::string& icao, std::function<void(bool)> completion) const;
};

}  // namespace palvexa
