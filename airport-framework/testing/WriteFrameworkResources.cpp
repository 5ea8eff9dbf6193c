// Writes the framework bundle's test images into the folder named on the command line.
#include <exception>
#include <iostream>

#include "FrameworkResources.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write-framework-resources <folder>\n";
        return 2;
    }
    try {
        palvexa::testing::writeFrameworkResources(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
