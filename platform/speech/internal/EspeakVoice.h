#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::speech {

// The voice language used when a language has none.
inline constexpr const char* kDefaultVoiceLanguage = "en";

struct SynthesizedSpeech {
    std::vector<std::int16_t> samples;  // mono, at espeakSampleRate()
    std::string voiceLanguage;          // the language of the voice that spoke
    bool languageHadVoice = true;       // false: the default voice stood in
};

// espeak-ng's output rate in samples per second (0 when espeak-ng could not start).
int espeakSampleRate();

// Synthesises the text offline with the voice of `language` (lower-cased for espeak-ng), or the
// default voice when the language has none. Safe from any thread: espeak-ng itself is one global
// engine, so calls take turns.
SynthesizedSpeech synthesize(const std::string& text, const std::string& language, int wordsPerMinute);

}  // namespace platform::speech
