#pragma once

// The positioning engine's four entry functions: the only way in. Each runs on the
// caller's thread; an answer to a message reaches the callback before ios_sendMessage
// returns. Call them from one thread at a time, and never from inside the callback.
// None of them throws: what goes wrong inside is written as one line to standard error.

#include <cstdint>
#include <string>
#include <vector>

// Receives the bytes of one serialized Response; they are valid only during the call.
using EngineResponseCallback = void (*)(std::uint8_t* bytes, std::int32_t length);

// Registers where answers go (null: none; answers are then dropped with a diagnostic).
// Stays in force across stop.
void ios_set_callback(EngineResponseCallback callback);

// Loads one building: mode 0 reads a model folder with one folder path per floor for the
// particle filter; any other mode reads a beacons file at modelPath for power proximity.
// A building already loaded is released once the new one is built. False, after a
// diagnostic naming the reason, when the model cannot be loaded; the engine then stays
// as it was.
bool ios_loadModel(std::string modelPath, std::vector<std::string> floorPaths, std::int32_t mode);

// Parses and handles one serialized OrbenaMessage. Bytes that do not parse, a null pointer,
// a negative length, and a set, config or init while nothing is loaded are dropped; so is a
// message whose handling fails, after a diagnostic (the worker keeps what it changed).
void ios_sendMessage(const std::uint8_t* bytes, std::int32_t length);

// Releases the worker, the models and the per-thread state; harmless when nothing is loaded.
void stop();
