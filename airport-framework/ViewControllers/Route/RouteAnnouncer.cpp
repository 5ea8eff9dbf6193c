#include "ViewControllers/Route/RouteAnnouncer.h"

#include "platform/foundation/Localization.h"

namespace palvexa {

namespace {

// The instruction goes on the sentence after the distance, so it starts in a small letter.
std::string withDistance(int distance, const std::string& text) {
    return platform::localized("in") + " " + std::to_string(distance) + " " + platform::localized("metres") + ", " +
           lowercasedFirst(text);
}

}  // namespace

std::string lowercasedFirst(std::string text) {
    if (text.empty()) return text;
    const auto first = static_cast<unsigned char>(text[0]);
    if (first >= 'A' && first <= 'Z') {
        text[0] = static_cast<char>(first - 'A' + 'a');
    } else if (first == 0xC3 && text.size() > 1) {
        const auto second = static_cast<unsigned char>(text[1]);
        if (second >= 0x80 && second <= 0x9E && second != 0x97) text[1] = static_cast<char>(second + 0x20);
    }
    return text;
}

platform::SpeechSynthesizer& RouteAnnouncer::madeSynthesizer() {
    if (!synthesizer_) {
        synthesizer_ = makeSynthesizer_ ? makeSynthesizer_() : nullptr;
        if (!synthesizer_) synthesizer_ = std::make_shared<platform::SpeechSynthesizer>();
        synthesizer_->setDelegate(delegate_);
    }
    return *synthesizer_;
}

void RouteAnnouncer::speak(const std::string& text) {
    platform::SpeechUtterance utterance;
    utterance.text = text;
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
