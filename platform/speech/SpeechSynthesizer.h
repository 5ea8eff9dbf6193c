#pragma once
// Speech on espeak-ng, headless: an utterance is synthesised when it starts and lasts its audio's
// length plus its pause on the process clock (virtual time under a ManualExecutor); nothing is played
// aloud. Used on the main queue. Tests read the log of what was said, and a WAV file when given one.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/speech/SpeechUtterance.h"

namespace platform {

class SpeechSynthesizer;

// Told on the main queue.
class SpeechSynthesizerDelegate {
public:
    virtual ~SpeechSynthesizerDelegate() = default;
    // The utterance was spoken to its end, pause included (not when stopped).
    virtual void didFinish(SpeechSynthesizer& synthesizer, const SpeechUtterance& utterance) {}
};

enum class UtteranceOutcome { speaking, finished, stopped };

// One entry of the synthesizer's log; times on the process clock's seconds since boot.
struct SpokenUtterance {
    std::string text;
    std::string language;  // of the voice that spoke it
    double startTime = 0.0;
    std::optional<double> endTime;  // when it finished (pause included) or was stopped
    UtteranceOutcome outcome = UtteranceOutcome::speaking;
};

class SpeechSynthesizer {
public:
    SpeechSynthesizer();
    // Ends what is being said, as stopSpeaking().
    ~SpeechSynthesizer();
    SpeechSynthesizer(const SpeechSynthesizer&) = delete;
    SpeechSynthesizer& operator=(const SpeechSynthesizer&) = delete;

    // Held weakly.
    void setDelegate(std::weak_ptr<SpeechSynthesizerDelegate> delegate);

    // Speaks at once, or after the utterances before it when speaking. A language without a voice is
    // spoken with the default voice, said once per language on the console.
    void speak(SpeechUtterance utterance);
    // True from an utterance's start until the last one's pause has passed.
    bool isSpeaking() const;
    // Ends the utterance in progress at once and drops the waiting ones; none of them is reported
    // finished.
    void stopSpeaking();

    // From now on writes what is said into this WAV file (16-bit PCM at the synthesizer's rate),
    // the silence between utterances included; false when the file cannot be made.
    bool writeTo(const std::filesystem::path& wavFile);

    std::vector<SpokenUtterance> log() const;
    // Samples per second of the synthesised audio.
    int sampleRate() const;

private:
    class State;
    std::shared_ptr<State> state_;
};

}  // namespace platform
