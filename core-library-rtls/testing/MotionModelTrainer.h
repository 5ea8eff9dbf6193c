#pragma once
// Trains the motion classifier's ten built-in support-vector models on features that our own
// pipeline extracts from seeded synthetic streams, and gives them with the scaling table as the
// C++ source committed as BuiltinMotionModelsData.cpp. Same seeds, same text.

#include <ostream>
#include <string>

// Writes one line per trained model to `log` when given. Throws std::runtime_error when libsvm
// rejects the training parameters or its model cannot be read back.
std::string trainedBuiltinMotionModelsSource(std::ostream* log = nullptr);
