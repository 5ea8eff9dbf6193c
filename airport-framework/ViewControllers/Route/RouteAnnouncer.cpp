#include "ViewControllers/Route/RouteAnnouncer.h"

#include "ViewControllers/Route/LowercasedFirst.h"
#include "platform/foundation/Localization.h"

namespace palvexa {

namespace {

// The instruction goes on the sentence, so it starts with a small letter.
std::string withDistance(int distance, const std::string& text) {
    return platform::localized("in") + " " + std::to_string(distance) + " " + platform::localized("metres") + ", " +
           lowercasedFirst(text);
}

}  // namespace

platform::SpeechSynthesizer& RouteAnnouncer::madeSynthesizer() {
    if (!synthesizer_) {
        synthesizer_ = maker_ ? maker_->makeSynthesizer() : nullptr;
        if (!synthesizer_) synthesizer_ = std::make_shared<platform::SpeechSynthesizer>();
        synthesizer_->setDelegate(delegate_);
    }
    return *synthesizer_;
}

void RouteAnnouncer::speak(const std::string& text) {
    platform::SpeechUtterance utterance;
    utterance.text = text;
    // The voice of the language the texts are in, not of a preferred language they lack.
    utterance.language = platform::Localization::shared().languageInUse();
    utterance.postUtteranceDelay = kPauseAfter;
    madeSynthesizer().speak(std::move(utterance));
}

void RouteAnnouncer::instructionToSpeech(const std::string& text, int distance, int number) {
    if (number == -1) return;
    // Not queued: what comes while speaking is out of date by the time it could be said.
    if (madeSynthesizer().isSpeaking()) return;
    if (number != currentIndexStepSaid_) {
        if (number == currentIndexStepSaid_ - 1) return;
        currentIndexStepSaid_ = number;
        preInstrSaid_ = false;
        instrSaid_ = false;
    }
    if (distance > saidTwiceDistance_ && !preInstrSaid_) {
        speak(withDistance(distance, text));
        preInstrSaid_ = true;
        return;
    }
    if (distance <= kFinalAnnouncementMetres && !instrSaid_) {
        speak(distance < 1 ? text : withDistance(distance, text));
        instrSaid_ = true;
    }
}

void RouteAnnouncer::speakAtOnce(const std::string& text) {
    madeSynthesizer().stopSpeaking();
    speak(text);
}

}  // namespace palvexa
