/*
 * Runs the process-wide espeak-ng engine behind one mutex. The first call of either public
 * function starts the engine, and synthesis then selects a voice, sets the rate and collects the
 * audio through a callback into the result's sample vector. Voice and rate are engine state, so
 * the lock is held from selection to the last sample.
 */
#include "platform/speech/internal/EspeakVoice.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <mutex>

namespace platform::speech {
namespace {

std::mutex& engineMutex() {
    static std::mutex mutex;
    return mutex;
}

// Called repeatedly during one synthesis, with a null wave at its end; user_data is the vector
// given to espeak_Synth, and returning 0 lets synthesis continue.
int collectSamples(short* wave, int count, espeak_EVENT* events) {
    if (wave == nullptr || count <= 0) return 0;
    auto* samples = static_cast<std::vector<std::int16_t>*>(events->user_data);
    samples->insert(samples->end(), wave, wave + count);
    return 0;
}

// Once per process; espeak-ng reads its voices from the data folder of the Debian package.
int startEngine() {
    // A failed start is remembered as 0 too and is not tried again.
    static const int sampleRate = [] {
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        if (rate <= 0) {
            std::cerr << "platform.speech: espeak-ng did not start; speech stays silent\n";
            return 0;
        }
        espeak_SetSynthCallback(collectSamples);
        return rate;
    }();
    return sampleRate;
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool selectVoice(const std::string& language) {
    espeak_VOICE wanted{};
    wanted.languages = language.c_str();
    return espeak_SetVoiceByProperties(&wanted) == EE_OK;
}

}  // namespace

int espeakSampleRate() {
    std::lock_guard lock(engineMutex());
    return startEngine();
}

SynthesizedSpeech synthesize(const std::string& text, const std::string& language, int wordsPerMinute) {
    std::lock_guard lock(engineMutex());
    SynthesizedSpeech speech;
    speech.voiceLanguage = lowercase(language);
    if (startEngine() == 0) return speech;
    if (speech.voiceLanguage.empty() || !selectVoice(speech.voiceLanguage)) {
        speech.languageHadVoice = false;
        speech.voiceLanguage = kDefaultVoiceLanguage;
        selectVoice(speech.voiceLanguage);
    }
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
    // In synchronous mode the call returns after the callback has received all audio, so the
    // samples are complete here; the size includes the terminating zero.
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &speech.samples);
    return speech;
}

}  // namespace platform::speech
