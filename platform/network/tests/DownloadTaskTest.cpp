/*
 * Runs download tasks against a scripted server and checks what reaches the receiver and what is
 * left on disk. The first group uses a session with a RecordingDelegate, the second a completion
 * that copies its arguments into a DownloadedTo. Each test scripts an answer, resumes a task and
 * runs the executor until a flag set by the last callback is true, and then looks at the recorded
 * values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SessionFixture.h"
#include "platform/network/URLError.h"
#include "platform/testing/ScratchFolder.h"

namespace platform::test {
namespace {

// Records what a background session tells its delegate, reading the file while it is valid.
class RecordingDelegate : public URLSessionDelegate {
public:
    // One didWriteData call. The description is copied at the time of the call, which shows that
    // the task passed in is the right one.
    struct Progress {
        std::string description;
        std::int64_t written, total, expected;
    };
    std::vector<Progress> progress;
    std::string downloadedText;
    std::string finishedDescription;
    std::filesystem::path location;
    std::optional<Error> error;
    bool completed = false;
    // Starts true and can only fall: one progress or finish call on another queue leaves it false
    // for the rest of the test.
    bool onDelegateQueue = true;
    // Holds the main queue until a test or SetUp puts in the queue of the session under test.
    DispatchQueue expectedQueue = DispatchQueue::main();

    void didWriteData(URLSession&, URLSessionDownloadTask& task, std::int64_t written, std::int64_t total,
                      std::int64_t expected) override {
        onDelegateQueue = onDelegateQueue && expectedQueue.isCurrent();
        progress.push_back({task.taskDescription(), written, total, expected});
    }
    void didFinishDownloadingTo(URLSession&, URLSessionDownloadTask& task, const std::filesystem::path& file) override {
        onDelegateQueue = onDelegateQueue && expectedQueue.isCurrent();
        // Read here because the task removes the file as soon as this call returns.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        downloadedText = content.str();
        finishedDescription = task.taskDescription();
        // Kept to check later that the file is gone. An empty location means this callback never
        // ran.
        location = file;
    }
    void didCompleteWithError(URLSession&, URLSessionTask&, const std::optional<Error>& failure) override {
        error = failure;
        // The task makes this call last, so waiting for completed also waits for the progress and
        // finish calls.
        completed = true;
    }
};

class DownloadTaskTest : public SessionFixture {
protected:
    // Declared before background, whose initializer passes it to the session.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<URLSession> background =
        URLSession::make(URLSessionConfiguration::background("com.Palvexa.backSession"), delegate);

    void SetUp() override {
        SessionFixture::SetUp();
        // The session made a serial queue of its own, which can be asked for only once the session
        // exists.
        delegate->expectedQueue = background->delegateQueue();
    }
};

TEST_F(DownloadTaskTest, ReportsProgressThenHandsTheFileOnlyInsideTheCallback) {
    const std::string archive = patternedText(300'000);
    // 300,000 bytes in pieces of 16,384 make 18 full pieces and one of 5,088. The client may
    // receive them grouped differently, so the test asks for at least two reports and checks their
    // running sum instead of an exact number.
    server.answer("GET", "/LEMD.zip",
                  ScriptedAnswer(200, archive).withContentType("application/zip").inChunksOf(16'384));
    auto task = background->downloadTask(request("/LEMD.zip"));
    // Set before resume, so that every report carries it.
    task->setTaskDescription("LEMD");
    task->resume();
    ASSERT_TRUE(executor.runUntil([&] { return delegate->completed; }));

    EXPECT_FALSE(delegate->error);
    EXPECT_TRUE(delegate->onDelegateQueue);
    EXPECT_EQ(delegate->finishedDescription, "LEMD");
    // Compared inside EXPECT_TRUE, which keeps 300,000 characters out of a failure message.
    EXPECT_TRUE(delegate->downloadedText == archive);
    // The task deletes the file between the finish call and the completion call, so it must be
    // gone by now.
    EXPECT_FALSE(std::filesystem::exists(delegate->location));

    ASSERT_GE(delegate->progress.size(), 2u);
    std::int64_t sum = 0;
    for (const auto& report : delegate->progress) {
        sum += report.written;
        EXPECT_EQ(report.total, sum);
        EXPECT_EQ(report.expected, static_cast<std::int64_t>(archive.size()));
        EXPECT_EQ(report.description, "LEMD");
    }
    EXPECT_EQ(sum, static_cast<std::int64_t>(archive.size()));
    EXPECT_EQ(task->response()->statusCode, 200);
}

TEST_F(DownloadTaskTest, FailedDownloadCompletesWithTheErrorAndNoFile) {
    server.answer("GET", "/cut.zip", ScriptedAnswer(200, patternedText(1000)).dropped());
    // The returned pointer is dropped at once; the session's list of unfinished tasks keeps the
    // task alive.
    background->downloadTask(request("/cut.zip"))->resume();
    ASSERT_TRUE(executor.runUntil([&] { return delegate->completed; }));
    ASSERT_TRUE(delegate->error);
    EXPECT_EQ(delegate->error->code, URLErrorCode::networkConnectionLost);
    // Still empty, as didFinishDownloadingTo is skipped when there is an error.
    EXPECT_TRUE(delegate->location.empty());
}

// An HTTP error status is not a transfer error: the 404 text goes to the file, the finish callback
// runs and error stays empty.
TEST_F(DownloadTaskTest, ErrorPagesAreDownloadedLikeAnyBody) {
    server.answer("GET", "/missing.zip", ScriptedAnswer(404, "no such archive"));
    auto task = background->downloadTask(request("/missing.zip"));
    task->resume();
    ASSERT_TRUE(executor.runUntil([&] { return delegate->completed; }));
    EXPECT_FALSE(delegate->error);
    EXPECT_EQ(delegate->downloadedText, "no such archive");
    EXPECT_EQ(task->response()->statusCode, 404);
}

TEST_F(DownloadTaskTest, DownloadPastTheSessionsLimitFailsAndLeavesNoFile) {
    // Declared before the session and the task, so the folder is destroyed after them.
    platform::testing::ScratchFolder scratch;
    auto configuration = URLSessionConfiguration::background("com.Palvexa.limited");
    configuration.downloadFolder = scratch.path();
    // downloadTask copies this limit into a request that has none of its own.
    configuration.maximumDownloadBytes = 100'000;
    auto limited = URLSession::make(configuration, delegate);
    // This session has a queue of its own, so the one stored by SetUp no longer applies.
    delegate->expectedQueue = limited->delegateQueue();
    server.answer("GET", "/big.zip", ScriptedAnswer(200).repeatedEndlessly());
    auto task = limited->downloadTask(request("/big.zip"));
    task->resume();
    ASSERT_TRUE(executor.runUntil([&] { return delegate->completed; }));
    ASSERT_TRUE(delegate->error);
    EXPECT_EQ(delegate->error->code, URLErrorCode::dataLengthExceedsMaximum);
    EXPECT_TRUE(delegate->location.empty());
    EXPECT_LE(task->countOfBytesReceived(), 100'000);
    // The total counts bytes written to the file, so this shows that nothing past the limit
    // reached the disk.
    for (const auto& report : delegate->progress) EXPECT_LE(report.total, 100'000);
    // Some of the body may already have been written; the task removes that file before it reports
    // completion.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

// What a download task's completion received, the file read while the completion held it.
struct DownloadedTo {
    bool done = false;
    // Stays empty when the completion received no file.
    std::filesystem::path location;
    std::string text;
    std::optional<HTTPURLResponse> response;
    std::optional<Error> error;
};

class DownloadCompletionTest : public SessionFixture {
protected:
    platform::testing::ScratchFolder scratch;

    // Downloads path in a session of its own and returns what the completion was given. The
    // completion writes to the local result by reference, so the function waits for done, for up
    // to 20 seconds, before it returns.
    DownloadedTo download(const std::string& path, std::int64_t maximumBytes) {
        auto configuration = URLSessionConfiguration::defaultConfiguration();
        configuration.downloadFolder = scratch.path();
        auto downloads = URLSession::make(configuration);
        URLRequest capped = request(path);
        // A request's own maximum takes precedence over the session's, here the default of 4 GiB.
        capped.maximumBodyBytes = maximumBytes;
        DownloadedTo result;
        downloads
            ->downloadTask(capped,
                           [&](std::shared_ptr<const DownloadedFile> file, auto response, auto error) {
                               if (file) {
                                   // file is held only during this call, so the path and the text
                                   // are copied out now.
                                   result.location = file->path();
                                   std::ifstream in(file->path(), std::ios::binary);
                                   std::ostringstream content;
                                   content << in.rdbuf();
                                   result.text = content.str();
                               }
                               result.response = response;
                               result.error = error;
                               // Set last, so the other fields are filled in when the wait ends.
                               result.done = true;
                           })
            ->resume();
        EXPECT_TRUE(executor.runUntil([&] { return result.done; }, 20.0));
        return result;
    }
};

TEST_F(DownloadCompletionTest, HandsTheBodyAsAFileThatGoesWithItsLastOwner) {
    const std::string archive = patternedText(300'000);
    server.answer("GET", "/model.zip", ScriptedAnswer(200, archive).inChunksOf(16'384));
    // The maximum of 1,000,000 lies well above the 300,000 bytes sent, so the limit plays no part
    // here.
    const DownloadedTo result = download("/model.zip", 1'000'000);
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.response->statusCode, 200);
    EXPECT_EQ(result.location.parent_path(), scratch.path());
    EXPECT_TRUE(result.text == archive);
    // The completion kept no pointer to the file, so its last owner is gone and the file with it.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

// The same limit as in the delegate test, but set on the request and reported to a completion,
// which gets the error and a null file.
TEST_F(DownloadCompletionTest, AnswerPastItsMaximumFailsAndLeavesNoFile) {
    server.answer("GET", "/endless.zip", ScriptedAnswer(200).repeatedEndlessly());
    const DownloadedTo result = download("/endless.zip", 100'000);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, URLErrorCode::dataLengthExceedsMaximum);
    EXPECT_TRUE(result.location.empty());
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

}  // namespace
}  // namespace platform::test
