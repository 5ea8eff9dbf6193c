/*
 * Speaks utterances one at a time on the program's clock: the text is synthesized at once into
 * samples, and a main-queue timer set to their length marks the end. No sound is played here; the
 * audio goes to a WAV file if one was opened. Every utterance started is logged, and later ones
 * wait in a queue. The public class only forwards to a shared State, which timers refer to weakly,
 * so one that fires after the synthesizer is gone does nothing.
 */
#include "platform/speech/SpeechSynthesizer.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <iostream>
#include <set>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/speech/WavFile.h"
#include "platform/speech/internal/EspeakVoice.h"

namespace platform {

class SpeechSynthesizer::State : public std::enable_shared_from_this<State> {
public:
    explicit State(SpeechSynthesizer& owner) : owner_(&owner), sampleRate_(speech::espeakSampleRate()) {}

    void forgetOwner() { owner_ = nullptr; }
    int sampleRate() const { return sampleRate_; }
    bool isSpeaking() const { return current_.has_value(); }
    const std::vector<SpokenUtterance>& log() const { return log_; }
    void setDelegate(std::weak_ptr<SpeechSynthesizerDelegate> delegate) { delegate_ = std::move(delegate); }

    void speak(SpeechUtterance utterance) {
        if (current_) {
            waiting_.push_back(std::move(utterance));
            return;
        }
        start(std::move(utterance));
    }

    // The queue is emptied first, so nothing follows the stopped utterance. The delegate is not
    // told. The timer stays scheduled, but finish() will no longer recognise its id.
    void stop() {
        waiting_.clear();
        if (!current_) return;
        const double now = clock().secondsSinceBoot();
        auto& entry = log_[current_->logIndex];
        entry.endTime = now;
        entry.outcome = UtteranceOutcome::stopped;
        // Only what was said before the stop reaches the file.
        const auto said = static_cast<std::size_t>(std::max(0.0, (now - entry.startTime) * sampleRate_));
        // Stopping 0.5 s into an utterance at 16000 Hz keeps 8000 samples. The minimum matters
        // during the delay after the speech, when more time has passed than there are samples.
        current_->samples.resize(std::min(said, current_->samples.size()));
        writeAudio(entry.startTime, current_->samples);
        current_.reset();
    }

    bool writeTo(const std::filesystem::path& path) {
        // Replaces any earlier writer, even if creating the new one fails. The moment of this call
        // becomes time zero of the file.
        wav_ = WavWriter::create(path, sampleRate_);
        wavOrigin_ = clock().secondsSinceBoot();
        return wav_.has_value();
    }

private:
    struct Speaking {
        SpeechUtterance utterance;
        std::vector<std::int16_t> samples;
        // Entries are only ever appended to log_, so the index stays right.
        std::size_t logIndex = 0;
        std::uint64_t id = 0;
    };

    void start(SpeechUtterance utterance) {
        const std::string language = utterance.language.empty() ? preferredLanguages().front() : utterance.language;
        auto speech = speech::synthesize(utterance.text, language, utterance.rate);
        // insert() reports true only the first time, so each language is warned about once.
        if (!speech.languageHadVoice && languagesWithoutVoice_.insert(language).second)
            std::cerr << "platform.speech: no voice for \"" << language << "\"; speaking with the default voice\n";

        const double now = clock().secondsSinceBoot();
        log_.push_back({utterance.text, speech.voiceLanguage, now, std::nullopt, UtteranceOutcome::speaking});
        // A sample rate of zero would divide by zero; the utterance then lasts only its delay.
        const double audioSeconds = sampleRate_ > 0 ? static_cast<double>(speech.samples.size()) / sampleRate_ : 0.0;
        // 32000 samples at 16000 Hz plus a delay of 0.5 s make 2.5 s. A negative delay counts as
        // none.
        const double lasts = audioSeconds + std::max(0.0, utterance.postUtteranceDelay);
        // The utterance and samples are moved from here on, so the log entry and the duration had
        // to be taken before this line.
        current_ = Speaking{std::move(utterance), std::move(speech.samples), log_.size() - 1, ++lastId_};

        DispatchQueue::main().asyncAfter(lasts, [weakSelf = weak_from_this(), id = lastId_] {
            if (auto self = weakSelf.lock()) self->finish(id);
        });
    }

    void finish(std::uint64_t id) {
        // A timer also fires for a stopped utterance, possibly while a newer one is speaking.
        // Comparing ids keeps it from ending the wrong one.
        if (!current_ || current_->id != id) return;  // stopped meanwhile
        auto& entry = log_[current_->logIndex];
        entry.endTime = clock().secondsSinceBoot();
        entry.outcome = UtteranceOutcome::finished;
        writeAudio(entry.startTime, current_->samples);
        // Taken out before the reset destroys it, because the delegate still needs it below.
        const SpeechUtterance finished = std::move(current_->utterance);
        current_.reset();
        // The next utterance starts before the delegate is told. With others waiting, isSpeaking()
        // is already true inside didFinish, and a speak() made there joins the end of the queue.
        if (!waiting_.empty()) {
            auto next = std::move(waiting_.front());
            waiting_.pop_front();
            start(std::move(next));
        }
        if (auto delegate = delegate_.lock(); delegate && owner_) delegate->didFinish(*owner_, finished);
    }

    void writeAudio(double startTime, const std::vector<std::int16_t>& samples) {
        if (!wav_) return;
        const auto startSample =
            static_cast<std::size_t>(std::llround(std::max(0.0, startTime - wavOrigin_) * sampleRate_));
        bool written = true;
        // Fills the pause since the last audio. Speech starting 2 s after the origin at 16000 Hz
        // belongs at sample 32000; with 20000 written, 12000 silent samples go first. If the file
        // is already past that point, the speech is simply appended.
        if (startSample > wav_->sampleCount()) written = wav_->appendSilence(startSample - wav_->sampleCount());
        if (written) written = wav_->append(samples);
        if (!written) {
            std::cerr << "platform.speech: the WAV file could not be written; speech is no longer recorded\n";
            // Dropping the writer turns later calls into no-ops, so the failure is reported once
            // and speaking goes on.
            wav_.reset();
        }
    }

    SpeechSynthesizer* owner_;
    int sampleRate_;
    std::weak_ptr<SpeechSynthesizerDelegate> delegate_;
    std::optional<Speaking> current_;
    std::deque<SpeechUtterance> waiting_;
    std::uint64_t lastId_ = 0;
    std::vector<SpokenUtterance> log_;
    std::set<std::string> languagesWithoutVoice_;
    std::optional<WavWriter> wav_;
    double wavOrigin_ = 0.0;
};

SpeechSynthesizer::SpeechSynthesizer() : state_(std::make_shared<State>(*this)) {}

SpeechSynthesizer::~SpeechSynthesizer() {
    // Stopping comes first, so the part already spoken still reaches the file and the log entry is
    // closed.
    state_->stop();
    state_->forgetOwner();
}

void SpeechSynthesizer::setDelegate(std::weak_ptr<SpeechSynthesizerDelegate> delegate) {
    state_->setDelegate(std::move(delegate));
}
void SpeechSynthesizer::speak(SpeechUtterance utterance) { state_->speak(std::move(utterance)); }
bool SpeechSynthesizer::isSpeaking() const { return state_->isSpeaking(); }
void SpeechSynthesizer::stopSpeaking() { state_->stop(); }
bool SpeechSynthesizer::writeTo(const std::filesystem::path& wavFile) { return state_->writeTo(wavFile); }
// Returns a copy, so the caller's list does not change as speaking continues.
std::vector<SpokenUtterance> SpeechSynthesizer::log() const { return state_->log(); }
int SpeechSynthesizer::sampleRate() const { return state_->sampleRate(); }

}  // namespace platform
