/*
 * Drives the synthesizer on virtual time and checks its log, its delegate calls, its console
 * output and the WAV file it writes. Nothing happens between advances of the executor, so the
 * tests can look just before and just after an utterance ends. Lengths are measured with a second
 * synthesizer rather than written down, because they depend on the voice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/speech/WavFile.h"
#include "platform/testing/PicturesFolder.h"

namespace platform {
namespace {

// Keeps the finished texts in order, and whether every report so far came on the main queue.
class RecordingDelegate : public SpeechSynthesizerDelegate {
public:
    std::vector<std::string> finished;
    bool allOnMain = true;

    void didFinish(SpeechSynthesizer&, const SpeechUtterance& utterance) override {
        allOnMain = allOnMain && DispatchQueue::main().isCurrent();
        finished.push_back(utterance.text);
    }
};

SpeechUtterance saying(std::string text, std::string language = "en", double pause = 0.5) {
    return {std::move(text), std::move(language), kDefaultSpeechRate, pause};
}

// Loudness of the samples in [from, to): 0 for pure silence and for an empty range; the samples 3
// and 4 give the root of 25 / 2, about 3.54.
double rms(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

class SpeechSynthesizerTest : public ::testing::Test {
protected:
    // Declared before the synthesizer so that it is destroyed after it: the synthesizer's
    // destructor still ends speech on this executor's time.
    ManualExecutor executor;
    // Preferred languages are global to the process, so they are saved here and put back after
    // each test.
    std::vector<std::string> languagesBefore = preferredLanguages();
    SpeechSynthesizer synthesizer;
    // The fixture owns the delegate, since the synthesizer holds it weakly.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    void SetUp() override { synthesizer.setDelegate(delegate); }
    void TearDown() override { setPreferredLanguages(languagesBefore); }

    // How long the synthesizer takes over this utterance, found by letting a second one say it.
    double lengthOf(const SpeechUtterance& utterance) {
        // A separate synthesizer keeps the measurement out of the tested one's log and delegate.
        SpeechSynthesizer probe;
        probe.speak(utterance);
        // Must outlast the utterance, or the entry has no end time to read. It also moves the
        // shared clock, so tests take their start time after measuring.
        executor.advanceBy(60.0);
        const auto entry = probe.log().at(0);
        return *entry.endTime - entry.startTime;
    }
};

TEST_F(SpeechSynthesizerTest, SpeakingLastsTheAudioAndThePauseThenTheDelegateHearsOnTheMainQueue) {
    const auto utterance = saying("Turn left at the gate", "en", 0.5);
    const double length = lengthOf(utterance);
    ASSERT_GT(length, 1.0);  // half a second of pause and some speech

    const double start = executor.clock().secondsSinceBoot();
    synthesizer.speak(utterance);
    EXPECT_TRUE(synthesizer.isSpeaking());
    // Stops 10 ms short of the end; the next advance of 20 ms lands 10 ms past it.
    executor.advanceBy(length - 0.01);
    EXPECT_TRUE(synthesizer.isSpeaking());
    EXPECT_TRUE(delegate->finished.empty());
    executor.advanceBy(0.02);

    EXPECT_FALSE(synthesizer.isSpeaking());
    EXPECT_EQ(delegate->finished, std::vector<std::string>{"Turn left at the gate"});
    EXPECT_TRUE(delegate->allOnMain);
    const auto log = synthesizer.log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Turn left at the gate");
    EXPECT_EQ(log[0].language, "en");
    EXPECT_DOUBLE_EQ(log[0].startTime, start);
    EXPECT_NEAR(*log[0].endTime, start + length, 1e-3);  // espeak-ng may differ by a sample between runs
    EXPECT_EQ(log[0].outcome, UtteranceOutcome::finished);
}

TEST_F(SpeechSynthesizerTest, UtterancesWaitTheirTurnAndStoppingEndsAtOnceWithoutTellingTheDelegate) {
    synthesizer.speak(saying("First"));
    synthesizer.speak(saying("Second"));
    synthesizer.speak(saying("Third"));
    // Shorter than the half-second pause alone, so "First" cannot have finished.
    executor.advanceBy(0.1);
    ASSERT_EQ(synthesizer.log().size(), 1u);  // the others wait

    while (synthesizer.log().size() < 2) executor.advanceBy(0.05);  // "First" finishes, "Second" starts
    auto log = synthesizer.log();
    ASSERT_EQ(log.size(), 2u);
    // The next utterance starts at the very moment the one before it ends, pause included.
    EXPECT_DOUBLE_EQ(log[1].startTime, *log[0].endTime);

    // The loop's steps of 0.05 s are shorter than the pause of "Second", so it is still in
    // progress here.
    const double stoppedAt = executor.clock().secondsSinceBoot();
    synthesizer.stopSpeaking();
    EXPECT_FALSE(synthesizer.isSpeaking());
    // Gives a leftover timer of "Second" or a waiting "Third" time to show up in the log or the
    // delegate.
    executor.advanceBy(10.0);

    log = synthesizer.log();
    ASSERT_EQ(log.size(), 2u);  // "Third" was dropped
    EXPECT_EQ(log[1].outcome, UtteranceOutcome::stopped);
    EXPECT_DOUBLE_EQ(*log[1].endTime, stoppedAt);
    EXPECT_EQ(delegate->finished, std::vector<std::string>{"First"});
}

TEST_F(SpeechSynthesizerTest, AGoneDelegateOrSynthesizerIsToldNothing) {
    synthesizer.speak(saying("Gate twelve"));
    // Drops the last owner, so the utterance ends with no delegate left, which must not keep it
    // from finishing.
    delegate.reset();
    executor.advanceBy(10.0);
    EXPECT_EQ(synthesizer.log().at(0).outcome, UtteranceOutcome::finished);

    auto listener = std::make_shared<RecordingDelegate>();
    {
        SpeechSynthesizer shortLived;
        shortLived.setDelegate(listener);
        shortLived.speak(saying("Gate twelve"));
    }
    // The synthesizer died in mid-utterance; its end would have fallen within this time.
    executor.advanceBy(10.0);
    EXPECT_TRUE(listener->finished.empty());
}

TEST_F(SpeechSynthesizerTest, TheVoiceFollowsTheLanguageAndFallsBackToTheDefaultWithOneConsoleLine) {
    setPreferredLanguages({"es-ES", "en"});
    // The empty language takes the first preferred one, "es-ES", which the log shows lower-cased
    // as the voice's language.
    synthesizer.speak(saying("Gire a la derecha", ""));
    executor.advanceBy(10.0);

    std::ostringstream console;
    auto* standardError = std::cerr.rdbuf(console.rdbuf());
    synthesizer.speak(saying("Kia ora", "zz-ZZ"));
    executor.advanceBy(10.0);
    // The same unknown language again, to show that the console line is not repeated.
    synthesizer.speak(saying("Kia ora again", "zz-ZZ"));
    executor.advanceBy(10.0);
    // Restored before the assertions: a failing ASSERT returns from the test, and std::cerr would
    // be left writing to a destroyed buffer.
    std::cerr.rdbuf(standardError);

    const auto log = synthesizer.log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].language, "es-es");
    EXPECT_EQ(log[1].language, "en");
    EXPECT_EQ(log[2].outcome, UtteranceOutcome::finished);
    EXPECT_EQ(console.str(), "platform.speech: no voice for \"zz-ZZ\"; speaking with the default voice\n");
}

TEST_F(SpeechSynthesizerTest, TheWavFileHoldsTheSpeechAtItsTimesWithTheSilenceBetween) {
    const auto path = testing::soundsFolder() / "speech-synthesizer.wav";
    ASSERT_TRUE(synthesizer.writeTo(path));
    // The file's first sample belongs to this moment, so log times are turned into sample
    // positions relative to it.
    const double origin = executor.clock().secondsSinceBoot();

    executor.advanceBy(1.0);
    // Without a pause, the logged end is the end of the audio itself.
    synthesizer.speak(saying("Boarding now", "en", 0.0));
    executor.advanceBy(10.0);
    synthesizer.speak(saying("Your gate is far away to the left", "en", 0.0));
    // Cuts the sentence while it is still being spoken.
    executor.advanceBy(0.6);
    synthesizer.stopSpeaking();

    const auto wav = readWav(path);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->sampleRate, synthesizer.sampleRate());
    const auto log = synthesizer.log();
    // The sample position of a clock time: 1.5 s after the origin at 16000 samples per second is
    // 24000.
    const auto at = [&](double time) {
        return static_cast<std::size_t>(std::llround((time - origin) * wav->sampleRate));
    };
    // Silence before the first utterance and between the two; speech in each; the stopped one cut at the stop.
    ASSERT_EQ(wav->samples.size(), at(*log[1].endTime));
    EXPECT_EQ(rms(wav->samples, 0, at(log[0].startTime)), 0.0);
    EXPECT_GT(rms(wav->samples, at(log[0].startTime), at(*log[0].endTime)), 300.0);
    // Skips one sample, as rounding the end time may land on the last sample of speech.
    EXPECT_EQ(rms(wav->samples, at(*log[0].endTime) + 1, at(log[1].startTime)), 0.0);
    EXPECT_GT(rms(wav->samples, at(log[1].startTime), at(*log[1].endTime)), 300.0);
}

}  // namespace
}  // namespace platform
