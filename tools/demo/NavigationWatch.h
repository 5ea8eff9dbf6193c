#pragma once
// The product's navigation screen during the demo's walk, as the host sees it: the screen's voice,
// which the host makes so that it is written into a WAV file, the instruction its header shows, each
// utterance, and the alerts it presents.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DemoWindow.h"
#include "platform/speech/SpeechSynthesizer.h"

class NavigationWatch {
public:
    struct Event {
        enum class Kind { shown, spoken, alert };
        Kind kind;
        std::string text;
        std::string language{};  // of the voice, for what was spoken
    };

    // From now on every navigation screen speaks with one voice written into `wavFile`.
    explicit NavigationWatch(std::filesystem::path wavFile);
    // The navigation screens made later speak with their own voices again.
    ~NavigationWatch();
    NavigationWatch(const NavigationWatch&) = delete;
    NavigationWatch& operator=(const NavigationWatch&) = delete;

    // What the navigation screen on top of the host's stack showed (each new instruction, with its
    // distance), said and presented since the last call, in that order.
    std::vector<Event> poll(MapScreenHost& host);
    // The traveller taps the button of the alert the navigation screen presents; false without one.
    bool acknowledgeAlert(MapScreenHost& host);

    bool speaking() const;
    // Whether the voice spoke into the WAV file.
    bool wroteVoice() const;

private:
    class Voice;
    std::shared_ptr<Voice> voice_;
    std::string shown_;  // the instruction last shown
    std::size_t heard_ = 0;
    const void* alertSeen_ = nullptr;
};
