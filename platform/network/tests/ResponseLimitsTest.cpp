// Answers that never end, unpack to far more than they weigh, or trickle in: each stops at its
// request's limit with a clear error, and a task never holds more body than its maximum.
#include <gtest/gtest.h>

#include <chrono>

#include "SessionFixture.h"
#include "platform/network/URLError.h"

namespace platform::test {
namespace {

using namespace std::chrono_literals;

constexpr std::int64_t kCap = 1 << 20;

class ResponseLimitsTest : public SessionFixture {
protected:
    URLRequest capped(const std::string& path, std::int64_t maximum = kCap) const {
        URLRequest capped = request(path);
        capped.maximumBodyBytes = maximum;
        return capped;
    }

    static void expectTooLarge(const Fetched& fetched) {
        ASSERT_TRUE(fetched.error);
        EXPECT_EQ(fetched.error->domain, kURLErrorDomain);
        EXPECT_EQ(fetched.error->code, URLErrorCode::dataLengthExceedsMaximum);
        EXPECT_FALSE(fetched.body);
        EXPECT_FALSE(fetched.response);
    }
};

TEST_F(ResponseLimitsTest, EndlessAnswerFailsAtTheCapHoldingNoMoreThanTheCap) {
    server.answer("GET", "/endless", ScriptedAnswer(200).repeatedEndlessly());
    const auto [fetched, task] = fetchWithTask(capped("/endless"));
    expectTooLarge(fetched);
    EXPECT_LE(task->countOfBytesReceived(), kCap);
    EXPECT_GT(task->countOfBytesReceived(), kCap / 2);  // it streamed right up to the cap
}

TEST_F(ResponseLimitsTest, GzipBombIsCappedOnItsDecodedBytes) {
    const ScriptedAnswer bomb = ScriptedAnswer::gzipBomb(std::size_t{100} << 20);
    ASSERT_LT(static_cast<std::int64_t>(bomb.body.size()), kCap);  // a cap on wire bytes would let it in
    server.answer("GET", "/bomb.json", bomb);
    const auto [fetched, task] = fetchWithTask(capped("/bomb.json"));
    expectTooLarge(fetched);
    EXPECT_LE(task->countOfBytesReceived(), kCap);
}

TEST_F(ResponseLimitsTest, AnswersUpToTheCapArriveWhole) {
    struct Case {
        std::string name;
        ScriptedAnswer answer;
        bool fits;
    };
    const std::vector<Case> cases{
        {"one below", ScriptedAnswer(200, patternedText(kCap - 1)).inChunksOf(100'000), true},
        {"exactly", ScriptedAnswer(200, patternedText(kCap)).inChunksOf(100'000), true},
        {"one above", ScriptedAnswer(200, patternedText(kCap + 1)).inChunksOf(100'000), false},
        {"gzip exactly", ScriptedAnswer::gzipBomb(kCap), true},
        {"gzip one above", ScriptedAnswer::gzipBomb(kCap + 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/size/" + std::to_string(&c - cases.data());
        server.answer("GET", path, c.answer);
        const auto [fetched, task] = fetchWithTask(capped(path));
        if (!c.fits) {
            expectTooLarge(fetched);
            continue;
        }
        ASSERT_TRUE(fetched.body);
        EXPECT_EQ(static_cast<std::int64_t>(fetched.body->size()), task->countOfBytesReceived());
        if (c.answer.headers.empty())
            EXPECT_TRUE(fetched.text() == c.answer.body);
        else
            EXPECT_EQ(fetched.text(), std::string(kCap, '\0'));
    }
}

TEST_F(ResponseLimitsTest, RequestsWithoutAMaximumTakeTheSessionsLimitForTheirKind) {
    const URLSessionConfiguration defaults;
    EXPECT_EQ(defaults.maximumDataBodyBytes, std::int64_t{64} << 20);
    EXPECT_EQ(defaults.maximumDownloadBytes, std::int64_t{4} << 30);

    URLSessionConfiguration small;
    small.maximumDataBodyBytes = 1000;
    small.maximumDownloadBytes = 2000;
    auto limited = URLSession::make(small);
    EXPECT_EQ(limited->dataTask(request("/a"))->currentRequest().maximumBodyBytes, 1000);
    EXPECT_EQ(limited->uploadTask(request("/a"), bytesOf("x"))->currentRequest().maximumBodyBytes, 1000);
    EXPECT_EQ(limited->downloadTask(request("/a"))->currentRequest().maximumBodyBytes, 2000);
    EXPECT_EQ(limited->dataTask(capped("/a", 5))->currentRequest().maximumBodyBytes, 5);

    server.answer("GET", "/1001", ScriptedAnswer(200, patternedText(1001)));
    Fetched fetched;
    limited
        ->dataTask(request("/1001"),
                   [&](auto body, auto response, auto error) {
                       fetched = Fetched{true, std::move(body), std::move(response), std::move(error)};
                   })
        ->resume();
    ASSERT_TRUE(executor.runUntil([&] { return fetched.done; }));
    expectTooLarge(fetched);
}

TEST_F(ResponseLimitsTest, TrickleFailsAtTheDeadlineThoughBytesKeepMoving) {
    const std::string body = patternedText(200);
    server.answer("GET", "/trickle", ScriptedAnswer(200, body).trickling(50ms));
    URLRequest trickle = request("/trickle");
    trickle.timeoutInterval = 5;         // never idle that long
    trickle.totalTimeoutInterval = 0.5;  // stands for the cloud's 20 s, in short real time
    const auto [fetched, task] = fetchWithTask(trickle);
    ASSERT_TRUE(fetched.error);
    EXPECT_EQ(fetched.error->code, URLErrorCode::timedOut);
    EXPECT_FALSE(fetched.body);
    EXPECT_LT(task->countOfBytesReceived(), static_cast<std::int64_t>(body.size()));
}

TEST_F(ResponseLimitsTest, WithoutADeadlineOnlyTheIdleTimeoutApplies) {
    const std::string body = patternedText(30);
    server.answer("GET", "/trickle", ScriptedAnswer(200, body).trickling(50ms));
    URLRequest trickle = request("/trickle");
    trickle.timeoutInterval = 1;  // shorter than the whole answer, longer than any pause
    const Fetched fetched = fetch(trickle);
    ASSERT_FALSE(fetched.error);
    EXPECT_TRUE(fetched.text() == body);
}

}  // namespace
}  // namespace platform::test
