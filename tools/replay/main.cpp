// Replays a recorded positioning session through the engine and prints every answer and,
// when the session carries ground truth, a summary of the errors.
#include <cstring>
#include <iostream>
#include <string>

#include "CommandLine.h"
#include "Replay.h"

namespace {

// Checks the arguments, reads the session, runs it through the engine over the model folder and
// prints the summary. Options are checked before the argument count, so a mistyped option is named
// instead of being reported as a wrong number of arguments.
constexpr const char* kUsage =
    "usage: replay <model folder> <session file> [--quiet]\n"
    "Replays a recorded positioning session through the engine's entry functions over the model in\n"
    "<model folder>, prints every answer and, when the session carries ground truth, a summary of the errors.\n"
    "  --quiet    the summary only\n"
    "  -h, --help this text\n"
    "example: walk-simulator /tmp/model /tmp/walk.session && replay /tmp/model /tmp/walk.session --quiet\n";

}  // namespace

int main(int argc, char** argv) {
    if (command_line::answeredHelp(argc, argv, kUsage)) return 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // --quiet is accepted only as the third argument: "replay model session --quiet" passes,
        // "replay --quiet model session" is refused.
        if (argument.starts_with("-") && !(i == 3 && argument == "--quiet"))
            return command_line::refuse("replay", "unknown option: " + argument, kUsage);
    }
    if (argc < 3 || argc > 4)
        return command_line::refuse("replay", "a model folder and a session file expected", kUsage);
    const bool quiet = argc > 3;
    try {
        // Read before the replay begins, so an unreadable session fails before any answer is
        // printed.
        const Session session = readSessionFile(argv[2]);
        // A null stream stands for quiet: the answers go nowhere, but the summary is still
        // returned and printed.
        const ReplaySummary summary = replaySession(argv[1], session, quiet ? nullptr : &std::cout);
        printSummary(std::cout, summary);
    } catch (const std::exception& error) {
        std::cerr << "replay: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
