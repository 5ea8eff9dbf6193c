// train-motion-models: trains the motion classifier's built-in models and writes them with the
// scaling table as a C++ source.
//   train-motion-models <output BuiltinMotionModelsData.cpp>

#include <fstream>
#include <iostream>
#include <stdexcept>

#include "MotionModelTrainer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: train-motion-models <output .cpp>\n";
        return 2;
    }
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
