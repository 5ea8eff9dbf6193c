// Replays a recorded positioning session through the engine and prints every answer and,
// when the session carries ground truth, a summary of the errors.
// Usage: replay <model folder> <session file> [--quiet]
#include <cstring>
#include <iostream>

#include "Replay.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: replay <model folder> <session file> [--quiet]\n";
        return 2;
    }
    const bool quiet = argc > 3 && std::strcmp(argv[3], "--quiet") == 0;
    try {
        const Session session = readSessionFile(argv[2]);
        const ReplaySummary summary = replaySession(argv[1], session, quiet ? nullptr : &std::cout);
        printSummary(std::cout, summary);
    } catch (const std::exception& error) {
        std::cerr << "replay: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
