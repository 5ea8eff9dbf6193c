#pragma once
// Makes the synthesizer the navigation screen speaks with, on its first utterance; a host may keep one
// for every screen (the demo writes what it says to a file).
#include <memory>

#include "platform/speech/SpeechSynthesizer.h"

namespace palvexa {

class SynthesizerMaker {
public:
    virtual ~SynthesizerMaker() = default;
    // None speaks with a synthesizer of the screen's own.
    virtual std::shared_ptr<platform::SpeechSynthesizer> makeSynthesizer() = 0;
};

}  // namespace palvexa
