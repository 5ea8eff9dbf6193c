/*
 * Describes the issue report to the form screen and delivers it. Sending turns the values into
 * JSON and then takes one of two paths: with the network down the report is stored and the call
 * ends at once, otherwise it is posted and the answer decides whether the stored copy is deleted
 * or written. On both paths the copy is settled before the completion runs. The order of the text
 * entries is shared knowledge between the entry list and the JSON body.
 */
#include "ViewControllers/Settings/IssueForm.h"

#include "Common/IcaoCode.h"
#include "Model/_Airport.h"
#include "Network/IndoorReachability.h"
#include "platform/foundation/Localization.h"

namespace palvexa {

using platform::localized;

IssueForm::IssueForm(std::shared_ptr<const FormAirport> airport) : LocationForm(std::move(airport)) {}

std::string IssueForm::titleForm() const { return localized("Issue"); }

std::string IssueForm::buttonTitle() const { return localized("Send issue"); }

std::vector<TextEntryLocationForm> IssueForm::textEntries() const {
    using Space = TextEntryLocationForm::TextSpace;
    // issueBody finds the values by this order: the message must stay first and the contact last.
    return {{localized("Issue details"), localized("Write a message"), false, Space::long_, std::nullopt},
            {localized("Contact"), localized("Email"), true, Space::short_,
             R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,64})"}};
}

FeedbackScreen IssueForm::configureFeedbackScreen(bool success) const {
    if (success) {
        return {"tickOk2Vq", localized("Your issue has been sent successfully"),
                localized("Thank you for helping us to keep improving")};
    }
    return {"iconosWarningT", localized("Sorry, your issue hasn't been sent successfully"),
            localized("Please, try again later. We appreciate your help")};
}

nlohmann::json IssueForm::issueBody(const Values& values, const std::optional<Form::Position>& position) {
    nlohmann::json body = nlohmann::json::object();
    // Values are read by place, not by title. An unset message leaves "text" out, and an empty
    // list gives a body with at most the position.
    if (!values.empty() && values.front()) body["text"] = *values.front();
    if (position) {
        body["lon"] = position->lon;
        body["lat"] = position->lat;
        body["building"] = position->buildingId;
        body["level"] = position->levelId;
        if (position->idPoi) body["poi_id"] = std::to_string(*position->idPoi);
    }
    // The last value is the contact. An entry added after it in textEntries would be sent as the
    // e-mail instead.
    if (!values.empty() && values.back() && !values.back()->empty()) body["notifier_email"] = *values.back();
    return body;
}

void IssueForm::send(const Values& values, const std::optional<Form::Position>& position,
                     LocationForm::Completion completion) {
    const auto body = issueBody(values, position);
    // Nothing is posted on this path, so the completion has to be called here; returning without
    // it would leave the caller waiting.
    if (!IndoorReachability().isReachable()) {
        saveValues(values, position);
        completion(false);
        return;
    }
    // The answer comes on the URL session's queue, where the stored airport must not be read.
    const AirportNames airport = openAirportNames();
    // Only an airport code goes into the address; anything else posts to the bare issue endpoint.
    std::string icao = airport.icao.value_or("");
    if (!isIcaoCode(icao)) icao.clear();
    // The form may be gone when the answer comes.
    auto self = std::make_shared<IssueForm>(*this);
    // Everything the answer needs is captured by value, since the references passed to send may no
    // longer be valid by then. The airport's names are the ones read before posting, even if
    // another airport is open when the answer comes.
    postIssue(body, icao, [self, values, position, airport, completion = std::move(completion)](bool success) {
        if (success) {
            self->deleteSavedCopy();
        } else {
            self->storeCopy(values, position, airport);
        }
        completion(success);
    });
}

void IssueForm::postIssue(const nlohmann::json& body, const std::string& icao,
                          std::function<void(bool)> completion) const {
    std::string text;
    try {
        text = body.dump();
    } catch (const nlohmann::json::exception&) {  // a text that is not UTF-8: the report goes without a body
    }
    // The code is simply appended: "LEMD" gives "/v1/issues/LEMD", and an empty one leaves the
    // path as it is.
    postWithAccessToken(kIssuesPath + icao, platform::Data(text.begin(), text.end()),
                        [completion = std::move(completion)](auto, auto response, auto) {
                            // No response at all counts as a failure, and so does another 2xx
                            // status such as 200.
                            completion(response && response->statusCode == 204);
                        });
}

}  // namespace palvexa
