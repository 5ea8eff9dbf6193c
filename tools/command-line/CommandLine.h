#pragma once

#include <iostream>
#include <string_view>

// Every command answers --help and -h with its usage on standard output, before it reads or writes
// anything, and refuses an option it does not know with the usage on standard error. The usage
// says what the command does, its options and an example.
namespace command_line {

constexpr int kExitUsage = 2;

inline bool asksForHelp(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--help" || argument == "-h") return true;
    }
    return false;
}

// True when the command should stop here: --help or -h among the arguments, the usage printed.
inline bool answeredHelp(int argc, char** argv, std::string_view usage) {
    if (!asksForHelp(argc, argv)) return false;
    std::cout << usage;
    return true;
}

// Says what is wrong with the command line and shows the usage; the exit status for it.
inline int refuse(std::string_view command, std::string_view problem, std::string_view usage) {
    std::cerr << command << ": " << problem << "\n" << usage;
    return kExitUsage;
}

}  // namespace command_line
