#pragma once
// Runs a synthetic stream through the same path the pedometer uses on a device (attitude
// fusion, 0.055 s update cadence, preprocessing, once-a-second windows) and collects the
// unscaled 56 features of each window with the truth at its end.

#include <vector>

#include "MotionSynth.h"

struct LabelledWindow {
    std::vector<float> features;
    bool moving = false;       // walking or on stairs over the whole window
    bool trustworthy = false;  // the truth did not change during the window
    motionsynth::Activity activity = motionsynth::Activity::Still;
};

std::vector<LabelledWindow> extractWindows(const std::vector<motionsynth::Sample>& stream);
