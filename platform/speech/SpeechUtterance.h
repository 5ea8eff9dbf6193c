#pragma once

#include <string>

namespace platform {

// espeak-ng's normal speaking rate.
inline constexpr int kDefaultSpeechRate = 175;

// One thing to say.
struct SpeechUtterance {
    std::string text;
    // A language code ("es-ES", "en"); empty: the user's first preferred language.
    std::string language;
    // Words per minute.
    int rate = kDefaultSpeechRate;
    // Silence after the text before the synthesizer counts as done, in seconds.
    double postUtteranceDelay = 0.0;
};

}  // namespace platform
