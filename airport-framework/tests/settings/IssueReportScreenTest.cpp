// The issue report filled in and sent as a user would, to the loopback read API: validation as typed,
// "Send" held back until the form is valid and while a report is on its way, the confirmation, and
// the stored copy that reopens the form after a failure.
#include <gtest/gtest.h>

#include "GivenUserPosition.h"
#include "Common/Constants.h"
#include "Network/AccessTokenStore.h"
#include "ServedReadApi.h"
#include "SettingsUiTest.h"
#include "ViewControllers/Settings/FeedbackSendFormViewController.h"
#include "ViewControllers/Settings/IssueForm.h"
#include "ViewControllers/Settings/LocationFormViewController.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using namespace platform::ui;
using nlohmann::json;

// Drives the issue form through its visible controls on a navigation stack and checks what reaches
// a served read API. The fixture first obtains an access token, since the reports carry it, and
// each test then opens a form, types, sends and waits for the confirmation screen, which appears
// for success and failure alike. The given position and the network status are the inputs a test
// can change on the way. The saved copy in the user defaults links one form to the next: a failed
// report leaves it and a successful one removes it.
class IssueReportScreen : public testing::SettingsUiTest {
protected:
    IssueReportScreen() {
        // Set before logging in, because the token request needs the network. The status is shared
        // by all tests, and one of them turns it off.
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        navigation = std::make_shared<NavigationController>(host);
        show(navigation);
        logIn();
    }
    ~IssueReportScreen() override {
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    }

    void logIn() {
        bool stored = false;
        // The answer arrives later through the executor, so the flag is polled for up to 20
        // seconds rather than read straight after the call.
        DownloadProtocol().catchToken([&](bool done) { stored = done; });
        ASSERT_TRUE(executor.runUntil([&] { return stored; }, 20));
    }

    std::shared_ptr<LocationFormViewController> openForm() {
        // A new IssueForm each time: whatever a reopened form shows can come only from the saved
        // copy and not from an earlier object.
        auto form = std::make_shared<LocationFormViewController>(std::make_shared<IssueForm>(map),
                                                                 FormScreenNeighbours{position, nullptr, map, nullptr});
        navigation->pushViewController(form, true);
        pass();
        form->view()->layoutIfNeeded();
        return form;
    }
    // The entries as the screen shows them: the details by their placeholder or text, the contact
    // by its placeholder.
    TextView& details(const std::string& shown = "Write a message") {
        auto* view = ShownViews::withText<TextView>(*window, shown);
        // A failed expectation does not stop the test, so a valid reference must still be
        // returned; hence the spare view.
        EXPECT_NE(view, nullptr) << shown;
        return view ? *view : placeholderView_;
    }
    TextField& contact() {
        auto* field = ShownViews::withText<TextField>(*window, "Email");
        EXPECT_NE(field, nullptr);
        return field ? *field : placeholderField_;
    }
    Button& sendButton() {
        auto* button = ShownViews::withText<Button>(*window, "Send issue");
        EXPECT_NE(button, nullptr);
        return button ? *button : placeholderButton_;
    }
    bool shows(const std::string& text) { return ShownViews::withText(*window, text) != nullptr; }

    // Looks only at the top of the stack and gives null while another screen is there, which lets
    // confirmationShown poll it.
    FeedbackSendFormViewController* confirmation() const {
        return dynamic_cast<FeedbackSendFormViewController*>(navigation->viewControllers().back().get());
    }
    // Waits, on the main queue, for the read API's answer and the confirmation it brings.
    bool confirmationShown() {
        const bool shown = executor.runUntil([&] { return confirmation() != nullptr; }, 20);
        pass();
        return shown;
    }
    std::vector<platform::RecordedRequest> issueRequests() const {
        std::vector<platform::RecordedRequest> found;
        for (const auto& request : server.requests()) {
            // Keeps only paths that start with the issues prefix, because the server also records
            // other calls, such as the login's.
            if (request.path.rfind("/api/v1/issues/", 0) == 0) found.push_back(request);
        }
        return found;
    }

    testing::ServedReadApi server;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<testing::GivenUserPosition> position = std::make_shared<testing::GivenUserPosition>();

private:
    // Stand in for a view the screen does not show, so a failed search fails the test, not the run.
    TextView placeholderView_;
    TextField placeholderField_;
    Button placeholderButton_;
};

TEST_F(IssueReportScreen, SendWaitsForAValidFormGoesOutOnceAndConfirms) {
    auto form = openForm();
    EXPECT_FALSE(sendButton().isEnabled());
    EXPECT_TRUE(shows("Select a location")) << "the user is not indoors";
    picture("issue-form-empty");

    ASSERT_TRUE(SimulatedUser::type(details(), "The lift at gate B2 is broken"));
    EXPECT_TRUE(sendButton().isEnabled()) << "the contact may stay empty";
    // The reference is kept, as the text is completed later through the same field.
    TextField& email = contact();
    ASSERT_TRUE(SimulatedUser::type(email, "ana@example"));
    EXPECT_FALSE(sendButton().isEnabled());
    EXPECT_EQ(email.textColor(), Constants::Color::redTextSecurity);
    picture("issue-form-invalid-contact");
    // Holds if the tap is refused; if it does land, no report may have gone out.
    ASSERT_TRUE(SimulatedUser::tap(sendButton()) == false || issueRequests().empty());
    ASSERT_TRUE(SimulatedUser::type(email, ".es"));
    EXPECT_TRUE(sendButton().isEnabled());
    EXPECT_EQ(email.textColor(), Constants::Color::blueCoorporative);
    picture("issue-form-valid");

    // The contact is still being edited when "Send" is tapped, twice.
    ASSERT_TRUE(email.isEditing());
    ASSERT_TRUE(ShownViews::tapText(*window, "Send issue"));
    // Checked without letting time pass: the form must enter its sending state within the tap, or
    // a second tap could start another report.
    EXPECT_TRUE(form->isSending());
    EXPECT_FALSE(sendButton().isEnabled()) << "no second report while one is on its way";
    EXPECT_FALSE(email.isEditing());
    EXPECT_FALSE(ShownViews::tapText(*window, "Send issue")) << "the second tap meets a disabled button";
    picture("issue-form-sending");
    EXPECT_GT(changedWhileTurning(*form->activityIndicator, "issue-form-spinner"), 20) << "the indicator turns";

    ASSERT_TRUE(confirmationShown());
    const auto sent = issueRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("Authorization"), *AccessTokenStore::read());
    // Both sides are parsed, so spacing and key order do not matter. The match is exact, so it
    // also shows that no building is sent while the user has no position.
    EXPECT_EQ(json::parse(sent[0].body),
              json::parse(R"({"text":"The lift at gate B2 is broken","notifier_email":"ana@example.es"})"));
    EXPECT_EQ(ShownViews::texts(*window),
              (std::vector<std::string>{"Your issue has been sent successfully",
                                        "Thank you for helping us to keep improving", "Continue using the app"}))
        << "no map button for an issue";
    EXPECT_FALSE(platform::UserDefaults::standard().object(IssueForm::kSavedKey));
    picture("issue-sent");

    ASSERT_TRUE(ShownViews::tapText(*window, "Continue using the app"));
    pass();
    // One button takes away both the confirmation and the form, leaving the host alone on the
    // stack.
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{host}));
}

TEST_F(IssueReportScreen, AFailedReportReopensPrefilledAndALaterSendDeletesTheCopy) {
    // The 10 is the building; it comes back as "building" in the body of the last report.
    position->position = InLocation{2.5, 41.25, true, 10, 101};
    auto form = openForm();
    EXPECT_TRUE(shows("My current location"));
    ASSERT_TRUE(SimulatedUser::type(details(), "No soap in the toilets"));
    // Turned off only now, after the form has been filled, so that the failure happens at sending.
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    ASSERT_TRUE(ShownViews::tapText(*window, "Send issue"));
    ASSERT_TRUE(confirmationShown());
    EXPECT_TRUE(shows("Sorry, your issue hasn't been sent successfully"));
    EXPECT_TRUE(issueRequests().empty()) << "nothing goes out with the network down";
    EXPECT_TRUE(platform::UserDefaults::standard().object(IssueForm::kSavedKey));
    // Goes back to the same form, which still has its entries and can be sent again without
    // typing.
    navigation->popViewController(false);
    pass();
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    // The second failure takes another path: the network is up, the request goes out, and the
    // server answers it with 500.
    server.failNext("/api/v1/issues/", readapi::ReadApiFault::withStatus(500));
    ASSERT_TRUE(ShownViews::tapText(*window, "Send issue"));
    ASSERT_TRUE(confirmationShown());
    EXPECT_TRUE(shows("Sorry, your issue hasn't been sent successfully"));
    picture("issue-not-sent");
    ASSERT_TRUE(ShownViews::tapText(*window, "Continue using the app"));
    pass();

    // Without a position a new form would ask for a location, so the place it shows next must come
    // from the saved copy.
    position->position.reset();
    form = openForm();
    EXPECT_TRUE(shows("No soap in the toilets"));
    EXPECT_TRUE(shows("My current location")) << "the kept copy's place";
    EXPECT_TRUE(sendButton().isEnabled());
    picture("issue-form-reopened");
    ASSERT_TRUE(ShownViews::tapText(*window, "Send issue"));
    ASSERT_TRUE(confirmationShown());
    EXPECT_TRUE(shows("Your issue has been sent successfully"));
    EXPECT_FALSE(platform::UserDefaults::standard().object(IssueForm::kSavedKey));
    // The last request is read because the attempt answered with 500 may be recorded before it.
    // The building survives the reopening although the position is gone.
    EXPECT_EQ(json::parse(issueRequests().back().body)["building"], 10);
}

}  // namespace
}  // namespace palvexa
