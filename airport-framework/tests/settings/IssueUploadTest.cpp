// The issue report sent to the loopback read API: the body, the stored access token, and the copy
// kept under "savedIssueKey" for as long as the report has not been accepted.
#include <sys/stat.h>

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "Network/AccessTokenStore.h"
#include "ServedReadApi.h"
#include "ViewControllers/Settings/IssueForm.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using readapi::ReadApiFault;

// Runs an IssueForm against a served API and judges each send from both ends: the requests the
// server recorded and the copy left in the user defaults. A test first puts a token in the store,
// through logIn() or by writing one, and then calls send(), which blocks until the form's
// completion reports. The server's record, the token store and the process-wide network status
// carry over from one step of a test to the next, so request counts add up over its sends.
constexpr const char* kIssues = "/api/v1/issues/";
const LocationForm::Values kValues{"The lift at gate B2 is broken", "ana@example.es"};
const Form::Position kGate{12, "Gate B2", 2.5, 41.25, 101, 10, 1'700'000'000};

class IssueUpload : public ::testing::Test {
protected:
    // Declared first, so the folder exists before the server and the form are built and is
    // destroyed after them.
    platform::testing::ScratchFolder folder;
    testing::ServedReadApi server;
    IssueForm form{nullptr};

    // The status is static and one test takes the network down; setting it on both sides keeps a
    // test that stops early from leaving the next one offline.
    void SetUp() override { platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi); }
    void TearDown() override { platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi); }

    void logIn() {
        std::promise<bool> stored;
        form.catchToken([&](bool done) { stored.set_value(done); });
        ASSERT_TRUE(stored.get_future().get());
    }

    // The outcome, once the answer has been handled.
    bool send() {
        // The promise lets send() wait whether the completion runs at once or on another thread.
        std::promise<bool> outcome;
        form.send(kValues, kGate, [&](bool success) { outcome.set_value(success); });
        auto future = outcome.get_future();
        EXPECT_EQ(future.wait_for(20s), std::future_status::ready);
        // get() still blocks when the 20 s have run out: outcome is captured by reference, so this
        // frame must not end before the completion has run.
        return future.get();
    }

    std::vector<platform::RecordedRequest> issueRequests() const {
        std::vector<platform::RecordedRequest> found;
        for (const auto& request : server.requests()) {
            // A match at position 0 means the path starts with kIssues, which leaves token
            // requests out of the counts.
            if (request.path.rfind(kIssues, 0) == 0) found.push_back(request);
        }
        return found;
    }

    static bool copyIsKept() {
        const auto copy = Form::SavedLocationForm::stored(IssueForm::kSavedKey);
        return copy && copy->texts == kValues && copy->position == kGate;
    }
};

TEST_F(IssueUpload, AnAcceptedReportCarriesTheStoredTokenAndDeletesTheCopy) {
    logIn();
    // An older copy is put in place first, so the last check proves a deletion and not merely that
    // nothing was written.
    form.saveValues({"an older report", std::nullopt}, std::nullopt);
    EXPECT_TRUE(send());
    const auto sent = issueRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, kIssues) << "no airport is open";
    EXPECT_EQ(sent[0].header("Authorization"), *AccessTokenStore::read());
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    // Comparing parsed JSON ignores member order and spacing. The POI id 12 travels as the text
    // "12", while building and level stay numbers.
    EXPECT_EQ(json::parse(sent[0].body), json::parse(R"({"text":"The lift at gate B2 is broken","lon":2.5,
        "lat":41.25,"building":10,"level":101,"poi_id":"12","notifier_email":"ana@example.es"})"));
    EXPECT_FALSE(platform::UserDefaults::standard().object(IssueForm::kSavedKey));
}

TEST_F(IssueUpload, AReportThatIsNotAcceptedStaysStoredForTheOwnerOnlyUntilALaterSendGoesOut) {
    logIn();
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    // Turns true only if the completion runs inside send() and reports failure, as nothing here
    // waits for it.
    bool completedAtOnce = false;
    form.send(kValues, kGate, [&](bool success) { completedAtOnce = !success; });
    EXPECT_TRUE(completedAtOnce);
    EXPECT_TRUE(issueRequests().empty()) << "nothing is sent with the network down";
    EXPECT_TRUE(copyIsKept());
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);

    // A 200 stands among the faults: that answer does not count as acceptance either.
    for (const auto& fault : {ReadApiFault::withStatus(500), ReadApiFault::withStatus(200), ReadApiFault::cut()}) {
        // Without this, the copy from the previous round would satisfy the check even if this
        // round wrote none.
        platform::UserDefaults::standard().remove(IssueForm::kSavedKey);
        server.failNext(kIssues, fault);
        EXPECT_FALSE(send()) << fault.status;
        EXPECT_TRUE(copyIsKept()) << fault.status;
    }
    struct stat status {};
    ASSERT_EQ(::stat(platform::UserDefaults::standard().file().c_str(), &status), 0);
    // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600) << "the kept report holds the user's e-mail";

    EXPECT_TRUE(send());
    EXPECT_FALSE(platform::UserDefaults::standard().object(IssueForm::kSavedKey));
}

TEST_F(IssueUpload, ARefusedTokenIsRenewedOnceAndTheReportIsNotResent) {
    const std::string refused = "Bearer refused.token.value";
    AccessTokenStore::write(refused);
    EXPECT_FALSE(send());
    EXPECT_TRUE(copyIsKept());
    // The renewal runs on its own after the answer, with no completion to wait for: watch the store.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (AccessTokenStore::read() == refused && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_NE(AccessTokenStore::read(), refused);
    // One token issued and still one issue request: the renewal ran once and did not send the
    // report again. The user's next send, below, carries the new token.
    EXPECT_EQ(server.issuedTokens().size(), 1u);
    EXPECT_EQ(issueRequests().size(), 1u);

    EXPECT_TRUE(send());
    EXPECT_EQ(issueRequests().back().header("Authorization"), *AccessTokenStore::read());
}

}  // namespace
}  // namespace palvexa
