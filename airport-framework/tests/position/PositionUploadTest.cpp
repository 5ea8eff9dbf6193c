// Upload batches against a loopback HTTPS ingestion endpoint, on virtual time, and the file of
// unsent positions.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Common/ReadApiSettings.h"
#include "Network/AccessTokenStore.h"
#include "ReadApiFixtureServer.h"
#include "Position/PositionCollection.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/Reachability.h"
#include "platform/network/TrustedCertificates.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TestServer.h"

namespace palvexa {
namespace {

using platform::ScriptedAnswer;
using Records = PositionCollection::Records;
// The full path as the server sees it: the settings give `/api` as the base, and the upload adds
// the rest. Tests also compare it with `request.path` to tell uploads from other traffic.
constexpr const char* kIngestion = "/api/v1/dataingestion/insert";

// A loopback HTTPS ingestion endpoint with a fresh identity of its own, made the read API.
struct IngestionServer {
    platform::TlsIdentity identity;
    platform::TestServer server;

    // `identity` has to stay declared ahead of `server`, because members are built in declaration
    // order and the server is constructed from it. The last scripted answer goes on serving later
    // requests: some tests script a single 200 or 500 and still expect it for a second batch.
    IngestionServer(const std::filesystem::path& folder, std::vector<ScriptedAnswer> answers, bool trusted = true)
        : identity(platform::TlsIdentity::selfSigned(folder)), server(identity) {
        server.answerSequence("POST", kIngestion, std::move(answers));
        useAsReadApi(trusted);
    }

    // Settings and certificate file are static state, so they outlive this object until another
    // call or TearDown replaces them. With false no test certificate is registered, and the client
    // has no ground to accept the self-signed one.
    void useAsReadApi(bool trusted) const {
        ReadApiSettings settings;
        settings.development = {server.url("/api"), "loopback-signing-secret"};
        ReadApiSettings::use(settings);
        platform::TrustedCertificates::useFileForTesting(
            trusted ? std::optional<std::filesystem::path>(identity.certificate) : std::nullopt);
    }
    // Every record the endpoint received, in order of arrival.
    Records received() const {
        // Bodies of refused requests count too, so a batch that failed and was sent again appears
        // twice here. Tests that script a failure therefore decode the body of the last request
        // instead.
        Records all;
        for (const auto& request : server.requests()) {
            for (auto& record : decodePositionList(request.body)) all.push_back(std::move(record));
        }
        return all;
    }
};

class PositionUpload : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;
    // Declared before `collection`, so virtual time exists when the collection is made and is
    // still there when it is destroyed. Retry pauses pass through `advanceBy`, without real
    // waiting.
    platform::ManualExecutor executor;
    std::shared_ptr<PositionCollection> collection = PositionCollection::make();
    // Doubles as the index of the next record and the number appended so far, which is what
    // `expectAllOnce` checks against. Records written straight to the file are not counted; they
    // use indexes from 1000 up to stay distinct.
    int appended = 0;

    void SetUp() override {
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        AccessTokenStore::write("Bearer loopback-token");
    }
    void TearDown() override {
        // The collection goes first because ending it can write unsent records to disk, which has
        // to happen while the fixture's folder still exists. After that the shared certificate and
        // settings are put back for the next test.
        collection.reset();
        platform::TrustedCertificates::useFileForTesting(std::nullopt);
        ReadApiSettings::use(ReadApiSettings());
    }

    std::filesystem::path newFolder(const std::string& name) const {
        const auto path = folder.path() / name;
        std::filesystem::create_directories(path);
        return path;
    }
    // Records that tell apart by their longitude: 0, 1, 2, ... in order of appending.
    static PositionPostObject record(int index) {
        // Apart from the longitude the fields are the same for each index, so comparing two
        // records for equality amounts to comparing their indexes.
        return {
            {static_cast<double>(index), 40.49}, 3.0, "LEMD", "7", "1204", "2021-04-05T14:03:22Z", false, true, false,
            PositionPostObject::currentAppId()};
    }
    // Records are appended and recovered on the main queue, as the location service does.
    void append(int count) {
        // `sync` returns once the block has run, so a test can check `isUploading()` or the record
        // counts right after an append.
        platform::DispatchQueue::main().sync([&] {
            for (int i = 0; i < count; ++i) collection->appendPosition(record(appended++));
        });
    }
    void recover() {
        platform::DispatchQueue::main().sync([&] { collection->recoveryIfNeeded(); });
    }
    void awaitAnswer() {
        // Returns when no upload is in flight, whether the batch was delivered or failed, so
        // callers check the outcome themselves. The ASSERT leaves only this helper: after a
        // timeout the calling test carries on with a recorded failure.
        ASSERT_TRUE(executor.runUntil([&] { return !collection->isUploading(); }, 30));
    }
    // Each appended record exactly once.
    void expectAllOnce(Records records) const {
        // Sorting a copy makes arrival order irrelevant. The size check comes first to keep
        // `records[i]` in range, and index by index comparison then finds duplicates: 0, 1, 1 for
        // three appended records has the right size but fails at 2.
        std::sort(records.begin(), records.end(),
                  [](const auto& a, const auto& b) { return a.coordinate[0] < b.coordinate[0]; });
        ASSERT_EQ(records.size(), static_cast<std::size_t>(appended));
        for (int i = 0; i < appended; ++i) EXPECT_EQ(records[i], record(i)) << i;
    }
    // An unsent record sits in one of three places: waiting in `data`, kept after a failed try in
    // `pendingData`, or in flight in `uploading`. Zero in total means the server accepted
    // everything that was not dropped.
    static std::size_t unsentCount(const PositionCollection& c) {
        return c.data().size() + c.pendingData().size() + c.uploading().size();
    }
};

TEST_F(PositionUpload, BatchesOf31ReachTheIngestionEndpointOverVerifiedTls) {
    IngestionServer endpoint(newFolder("tls"), {ScriptedAnswer(200)});

    // The threshold lies between these two appends: 30 records wait, and the 31st starts the
    // upload within the append itself.
    append(30);
    EXPECT_FALSE(collection->isUploading());
    append(1);
    EXPECT_TRUE(collection->isUploading());
    awaitAnswer();

    const auto requests = endpoint.server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer loopback-token");
    Records expected;
    for (int i = 0; i < 31; ++i) expected.push_back(record(i));
    EXPECT_EQ(endpoint.received(), expected);  // in order of arrival
    EXPECT_EQ(unsentCount(*collection), 0u);
}

TEST_F(PositionUpload, ARefusedTokenIsRenewedAndTheNextBatchCarriesTheRefusedOne) {
    // This fixture replaces the endpoint struct because it also issues tokens. Its own secret goes
    // into the settings so that the login signed with it is accepted.
    readapi::ReadApiFixtureServer readApi({});
    readApi.start();
    ReadApiSettings settings;
    settings.development = {readApi.baseUrl(), readapi::ReadApiFixtureServer::Options().tokenSecret};
    ReadApiSettings::use(settings);

    append(31);  // with a token the read API never issued
    awaitAnswer();
    EXPECT_EQ(collection->pendingData().size(), 31u);
    // Two waits are needed because the server issues the token before the client has received and
    // stored it. Going on after the first could send the next batch with the old token.
    ASSERT_TRUE(executor.runUntil([&] { return !readApi.issuedTokens().empty(); }, 30));
    ASSERT_TRUE(
        executor.runUntil([&] { return AccessTokenStore::read() == "Bearer " + readApi.issuedTokens()[0]; }, 30));

    // Without this step the second batch would still fall in the pause after the refusal and would
    // not be sent.
    executor.advanceBy(PositionCollection::kFirstRetryPauseSeconds);
    append(31);
    awaitAnswer();
    EXPECT_EQ(unsentCount(*collection), 0u);
    // The login shows up among the fixture's requests as well, so uploads are picked out by path.
    // The second one holds 62 records: the 31 refused and the 31 new.
    std::vector<platform::RecordedRequest> uploads;
    for (const auto& request : readApi.requests()) {
        if (request.path == kIngestion) uploads.push_back(request);
    }
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1].header("Authorization"), "Bearer " + readApi.issuedTokens()[0]);
    expectAllOnce(decodePositionList(uploads[1].body));
}

TEST_F(PositionUpload, ARedirectIsNotADeliveryAndIsNotFollowed) {
    IngestionServer endpoint(newFolder("tls"),
                             {ScriptedAnswer(302).withHeader("Location", "/api/landing"), ScriptedAnswer(200)});
    // The redirect target would answer 200, so a client that followed it would take the batch for
    // delivered. It would also leave a request with another path, which the loop below rules out.
    endpoint.server.answer("GET", "/api/landing", ScriptedAnswer(200));

    append(31);
    awaitAnswer();
    EXPECT_EQ(collection->pendingData().size(), 31u);
    executor.advanceBy(PositionCollection::kFirstRetryPauseSeconds);
    append(31);
    awaitAnswer();
    EXPECT_EQ(unsentCount(*collection), 0u);
    const auto requests = endpoint.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) EXPECT_EQ(request.path, kIngestion);
    expectAllOnce(decodePositionList(requests[1].body));
}

TEST_F(PositionUpload, AnUntrustedCertificateIsRefusedAndItsRecordsKept) {
    IngestionServer endpoint(newFolder("tls"), {ScriptedAnswer(200)}, /*trusted=*/false);

    append(31);
    awaitAnswer();
    // The TLS handshake fails before any HTTP is sent, so the server records no request. That is
    // why `received()` can be used further down without finding the first batch twice.
    EXPECT_TRUE(endpoint.server.requests().empty());
    EXPECT_EQ(collection->pendingData().size(), 31u);

    endpoint.useAsReadApi(true);
    executor.advanceBy(PositionCollection::kFirstRetryPauseSeconds);
    append(31);
    awaitAnswer();
    expectAllOnce(endpoint.received());
    EXPECT_EQ(unsentCount(*collection), 0u);
}

TEST_F(PositionUpload, NothingIsLostWhileTheServerIsDownOrFailing) {
    { IngestionServer gone(newFolder("gone"), {ScriptedAnswer(200)}); }  // the read API's address leads nowhere now
    // The settings still hold the address of the server destroyed above, so this batch fails to
    // connect instead of getting an HTTP status.
    append(31);
    awaitAnswer();
    EXPECT_EQ(collection->pendingData().size(), 31u);

    IngestionServer endpoint(newFolder("tls"), {ScriptedAnswer(500), ScriptedAnswer(200)});
    executor.advanceBy(PositionCollection::kFirstRetryPauseSeconds);
    append(31);
    awaitAnswer();
    EXPECT_EQ(collection->pendingData().size(), 62u);  // the 500 keeps both batches

    // A batch that falls due during the pause after a failure waits for it to end.
    append(31);
    EXPECT_FALSE(collection->isUploading());
    // A second failure in a row doubles the pause. Its end sends nothing by itself; the single
    // append that follows starts the upload, which is why one body can carry 31 + 31 + 31 + 1 = 94
    // records, the last one included.
    executor.advanceBy(2 * PositionCollection::kFirstRetryPauseSeconds);
    append(1);
    awaitAnswer();
    ASSERT_EQ(endpoint.server.requests().size(), 2u);
    EXPECT_EQ(unsentCount(*collection), 0u);
    const auto requests = endpoint.server.requests();
    expectAllOnce(decodePositionList(requests[1].body));
}

TEST_F(PositionUpload, ABatchDueWhileOneIsInFlightIsSentAfterIt) {
    IngestionServer endpoint(newFolder("tls"), {ScriptedAnswer(200)});

    append(31);
    ASSERT_TRUE(collection->isUploading());
    append(40);  // due, but the first batch has not been answered yet
    // The 40 stay apart from the batch in flight, whose content is fixed once sent. They later go
    // out as one request, so 31 is the size that triggers a batch and not its upper limit.
    EXPECT_EQ(collection->data().size(), 40u);
    EXPECT_EQ(collection->uploading().size(), 31u);
    awaitAnswer();  // the first answer starts the second batch
    awaitAnswer();
    EXPECT_EQ(endpoint.server.requests().size(), 2u);
    expectAllOnce(endpoint.received());
}

TEST_F(PositionUpload, FailuresBackOffLongerEachTimeAndTheBacklogStaysCapped) {
    IngestionServer endpoint(newFolder("tls"), {ScriptedAnswer(500)});
    const auto requestCount = [&] { return endpoint.server.requests().size(); };

    append(31);
    awaitAnswer();
    ASSERT_EQ(requestCount(), 1u);
    // Each pass probes both sides of a pause. In the first, 31 records at 29 seconds send nothing
    // and the count stays 1; one more record at 30 seconds brings it to 2. The server's next 500
    // then doubles the pause.
    const double pauses[] = {30, 60, 120};
    for (std::size_t attempt = 0; attempt < std::size(pauses); ++attempt) {
        executor.advanceBy(pauses[attempt] - 1);
        append(31);
        EXPECT_EQ(requestCount(), attempt + 1) << "sent before the pause ended";
        executor.advanceBy(1);
        append(1);
        awaitAnswer();
        EXPECT_EQ(requestCount(), attempt + 2);
    }

    // The fourth failure has just started another pause, so nothing leaves while these are added.
    // By now 31 + 3 * 32 = 127 records had been appended, and those 127 are the ones dropped to
    // make room.
    append(static_cast<int>(PositionCollection::kMaximumBacklog));
    EXPECT_EQ(unsentCount(*collection), PositionCollection::kMaximumBacklog);
    EXPECT_EQ(collection->droppedCount(), static_cast<std::size_t>(appended) - PositionCollection::kMaximumBacklog);
    // The newest records are the ones kept.
    EXPECT_EQ(collection->data().back(), record(appended - 1));
}

TEST_F(PositionUpload, AnOutageLongerThanTheCapDropsTheOldestAndKeepsTimeOrder) {
    std::vector<ScriptedAnswer> answers(5, ScriptedAnswer(500));
    answers.push_back(ScriptedAnswer(200));
    IngestionServer endpoint(newFolder("tls"), std::move(answers));

    append(31);
    awaitAnswer();
    for (int outage = 0; outage < 5; ++outage) {
        append(800);  // between tries, more than the cap in all
        // The longest pause covers whatever the back-off has reached, so the next append is sure
        // to start a try. The first batch and five rounds give six requests: five answered 500 and
        // the last 200.
        executor.advanceBy(PositionCollection::kLongestRetryPauseSeconds);
        append(1);
        awaitAnswer();
    }
    const auto requests = endpoint.server.requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(unsentCount(*collection), 0u);
    Records newest;
    // 31 + 5 * 801 = 4036 records were appended, and the last body must hold the newest of them up
    // to the cap. It is compared unsorted, so records kept from failed tries have to precede later
    // ones.
    for (int i = appended - static_cast<int>(PositionCollection::kMaximumBacklog); i < appended; ++i)
        newest.push_back(record(i));
    EXPECT_EQ(decodePositionList(requests.back().body), newest);
    EXPECT_EQ(collection->droppedCount(), static_cast<std::size_t>(appended) - PositionCollection::kMaximumBacklog);
}

TEST_F(PositionUpload, GoingToTheBackgroundSavesUnsentRecordsForTheNextStart) {
    IngestionServer endpoint(newFolder("tls"), {ScriptedAnswer(200)});
    const auto file = *PositionCollection::urlInDisk();

    append(31);
    append(4);
    ASSERT_TRUE(collection->isUploading());
    // The save is complete when `setState` returns, as the file is checked at once. The
    // application object is shared, so its state goes back to Active for the tests that follow.
    platform::Application::shared().setState(platform::Application::State::Background);
    platform::Application::shared().setState(platform::Application::State::Active);
    ASSERT_TRUE(platform::files::exists(file));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    const auto bytes = platform::files::readContents(file);
    // 35 is the 31 in flight plus the 4 waiting: a batch without an answer still counts as unsent,
    // since the process may end before the answer comes.
    EXPECT_EQ(decodePositionList(std::string(bytes->begin(), bytes->end())).size(), 35u);

    recover();  // its own file is never read back
    EXPECT_EQ(collection->data().size(), 4u);

    awaitAnswer();  // delivered records leave the file
    const auto left = platform::files::readContents(file);
    EXPECT_EQ(decodePositionList(std::string(left->begin(), left->end())), Records(collection->data()));

    // Resetting first lets the old collection finish its save before the new one exists. The file
    // then belongs to an earlier collection, so `recover` takes its 4 records and removes it.
    collection.reset();
    collection = PositionCollection::make();
    recover();
    EXPECT_EQ(collection->data().size(), 4u);
    EXPECT_FALSE(platform::files::exists(file));
}

TEST_F(PositionUpload, RecoveredRecordsComeBeforeThisRunsAndSendAtOnce) {
    IngestionServer endpoint(newFolder("tls"), {ScriptedAnswer(200)});
    Records earlier;
    for (int i = 0; i < 40; ++i) earlier.push_back(record(1000 + i));
    ASSERT_TRUE(platform::files::writeAtomically(*PositionCollection::urlInDisk(), positionListJson(earlier)));

    // Appending before recovering makes the order visible: the 40 older records must go in front
    // of the 2 already waiting. Recovery alone starts no upload, even with 42 records; the next
    // append does.
    append(2);
    recover();
    ASSERT_EQ(collection->data().size(), 42u);
    EXPECT_EQ(collection->data().front(), earlier.front());
    EXPECT_EQ(collection->data().back(), record(1));
    EXPECT_FALSE(platform::files::exists(*PositionCollection::urlInDisk()));

    append(1);
    awaitAnswer();
    EXPECT_EQ(endpoint.received().size(), 43u);
}

TEST_F(PositionUpload, AFileThatDoesNotReadIsLeftUntouched) {
    auto withoutLevel = nlohmann::json::parse(positionListJson({record(0)}));
    withoutLevel["data"][0].erase("level");
    const auto file = *PositionCollection::urlInDisk();
    // One text is cut off JSON, the other is well-formed with a record that lacks a required
    // field. Neither may be recovered in part, so `data` holds just the 3 new records.
    for (const std::string& text : {std::string("{\"data\": ["), withoutLevel.dump()}) {
        // The old collection has to end before the text is written, because its own save on ending
        // could otherwise replace the file under test.
        collection.reset();
        ASSERT_TRUE(platform::files::writeAtomically(file, text));
        collection = PositionCollection::make();
        append(3);
        recover();
        EXPECT_EQ(collection->data().size(), 3u);
        const auto bytes = platform::files::readContents(file);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), text);
        appended = 0;
    }
}

TEST_F(PositionUpload, EndingSavesAFailedBatchAndAPreviousRunsFileTogether) {
    IngestionServer endpoint(newFolder("tls"), {ScriptedAnswer(500)});
    Records earlier{record(1000), record(1001)};
    ASSERT_TRUE(platform::files::writeAtomically(*PositionCollection::urlInDisk(), positionListJson(earlier)));

    append(31);
    awaitAnswer();
    append(5);
    // The new collection is made before the assignment releases the old one, so the file is
    // written after the new one exists. Recovery still has to find it: 2 from the earlier file, 31
    // that failed and 5 waiting make 38.
    collection = PositionCollection::make();  // the old one ends and saves
    recover();
    Records recovered = collection->data();
    EXPECT_EQ(recovered.size(), 38u);
    const auto isEarlier = [](const PositionPostObject& r) { return r.coordinate[0] >= 1000; };
    EXPECT_EQ(std::count_if(recovered.begin(), recovered.end(), isEarlier), 2);
    // The two earlier records are not in `appended`, so they are taken out before the remaining 36
    // are checked.
    recovered.erase(std::remove_if(recovered.begin(), recovered.end(), isEarlier), recovered.end());
    expectAllOnce(recovered);
}

}  // namespace
}  // namespace palvexa
