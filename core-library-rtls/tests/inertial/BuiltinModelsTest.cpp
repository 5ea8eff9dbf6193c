// The committed built-in models are what the trainer gives today: same seeds, same text.

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "MotionModelTrainer.h"

namespace {

TEST(BuiltinMotionModels, MatchTheTrainer) {
    std::ifstream committed(BUILTIN_MODELS_SOURCE, std::ios::binary);
    ASSERT_TRUE(committed) << BUILTIN_MODELS_SOURCE;
    const std::string text{std::istreambuf_iterator<char>(committed), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(trainedBuiltinMotionModelsSource() == text)
        << "regenerate with: train-motion-models " << BUILTIN_MODELS_SOURCE;
}

}  // namespace
