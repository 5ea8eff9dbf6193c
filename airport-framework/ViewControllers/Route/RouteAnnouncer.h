#pragma once
// What the navigation screen says aloud: each instruction at most twice, early (above a threshold) and
// finally (within 14 m), never while something is being said and never for an instruction number that
// goes back by one; and the notices that cut in (recalculation, end of a stretch). Every utterance uses
// the current language's default voice at the default rate, with half a second after it. The
// synthesizer is made on first use.
#include <memory>
#include <string>

#include "ViewControllers/Route/SynthesizerMaker.h"
#include "platform/speech/SpeechSynthesizer.h"

namespace palvexa {

class RouteAnnouncer {
public:
    static constexpr int kFinalAnnouncementMetres = 14;
    static constexpr int kEarlyAnnouncementMetres = 50;
    static constexpr int kEarlyAnnouncementAfterDestination = 15;
    static constexpr double kPauseAfter = 0.5;

    // None makes a synthesizer of the announcer's own.
    explicit RouteAnnouncer(std::shared_ptr<SynthesizerMaker> maker) : maker_(std::move(maker)) {}
    // Told when an utterance finishes; held weakly.
    void setDelegate(std::weak_ptr<platform::SpeechSynthesizerDelegate> delegate) { delegate_ = std::move(delegate); }

    // `distance` in whole metres; number -1 says nothing.
    void instructionToSpeech(const std::string& text, int distance, int number);
    // Stops what is being said and says this.
    void speakAtOnce(const std::string& text);

    int saidTwiceDistance() const { return saidTwiceDistance_; }
    void setSaidTwiceDistance(int metres) { saidTwiceDistance_ = metres; }
    void setInstrSaid(bool said) { instrSaid_ = said; }
    // Null until something was said.
    const std::shared_ptr<platform::SpeechSynthesizer>& synthesizer() const { return synthesizer_; }

private:
    platform::SpeechSynthesizer& madeSynthesizer();
    void speak(const std::string& text);

    std::shared_ptr<SynthesizerMaker> maker_;
    std::weak_ptr<platform::SpeechSynthesizerDelegate> delegate_;
    std::shared_ptr<platform::SpeechSynthesizer> synthesizer_;
    int currentIndexStepSaid_ = -2;
    bool preInstrSaid_ = false;
    bool instrSaid_ = false;
    int saidTwiceDistance_ = 0;
};

}  // namespace palvexa
