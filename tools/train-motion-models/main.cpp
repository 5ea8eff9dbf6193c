// train-motion-models: trains the motion classifier's built-in models and writes them with the
// scaling table as a C++ source.

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "CommandLine.h"
#include "MotionModelTrainer.h"

namespace {

constexpr const char* kUsage =
    "usage: train-motion-models <output .cpp>\n"
    "Trains the motion classifier's built-in models on synthetic motion and writes them, with their\n"
    "scaling table, as a C++ source file (the progress on standard error).\n"
    "  -h, --help this text\n"
    "example: train-motion-models /tmp/BuiltinMotionModelsData.cpp\n";

}  // namespace

int main(int argc, char** argv) {
    if (command_line::answeredHelp(argc, argv, kUsage)) return 0;
    if (argc != 2) return command_line::refuse("train-motion-models", "one output file expected", kUsage);
    // An output name that starts with '-' is almost surely a mistyped option, not a file to write.
    if (argv[1][0] == '-')
        return command_line::refuse("train-motion-models", std::string("unknown option: ") + argv[1], kUsage);
    try {
        const std::string source = trainedBuiltinMotionModelsSource(&std::cerr);
        std::ofstream out(argv[1]);
        out << source;
        if (!out) throw std::runtime_error("cannot write output");
    } catch (const std::exception& e) {
        std::cerr << "train-motion-models: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
