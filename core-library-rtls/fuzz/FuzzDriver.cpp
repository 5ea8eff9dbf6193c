// A small stand-in for libFuzzer's driver, which GCC lacks. It runs every built-in seed and every
// file of the corpus folders, then seeded random mutations of them until `--runs` mutations are
// done or `--seconds` have passed, and reports the executions. Each input runs under a watch that
// saves it into the artifacts folder when it crashes, throws or hangs. Files named on the command
// line are replayed as they are, to reproduce a saved failure.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "FuzzDriver.h"
#include "FuzzMutator.h"
#include "FuzzWatch.h"

namespace {

constexpr const char* kUsage =
    "usage: <fuzz target> [--runs N] [--seconds S] [--seed N] [--timeout S] [--corpus DIR]... [--artifacts DIR] "
    "[FILE...]\n"
    "  --runs N        mutations to run (1000 when neither --runs nor --seconds is given)\n"
    "  --seconds S     stop mutating after S seconds\n"
    "  --timeout S     an input running longer than S seconds (default 20) is a failure\n"
    "  --corpus DIR    run every file of DIR as a seed too; a missing folder adds nothing\n"
    "  --artifacts DIR where failing inputs are saved (default: the current folder)\n";

// With both runs and seconds set, whichever limit is reached first ends the mutations; parse makes
// sure that at least one is set.
struct Options {
    std::optional<long> runs;
    std::optional<double> seconds;
    std::uint64_t seed = 1;
    double timeoutSeconds = 20;
    std::vector<std::filesystem::path> corpora;
    std::filesystem::path artifacts = ".";
    std::vector<std::filesystem::path> files;
};

// Ends the process with status 2, so the parsing helpers can use their value after the check
// without an error path.
[[noreturn]] void refuse(const std::string& problem) {
    std::cerr << "fuzz: " << problem << "\n" << kUsage;
    std::exit(2);
}

double positiveNumber(const char* option, const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // An unmoved end means no number was read, and a leftover character refuses text such as "5s".
    // Writing the test as !(value > 0) also refuses NaN, which value <= 0 would let through.
    if (end == text || *end != '\0' || !(value > 0)) refuse(std::string(option) + " needs a number above 0");
    return value;
}

// Reads base 10 only, so "0x10" stops at the x and is refused. Zero is accepted: --runs 0 runs the
// seeds and no mutation.
long count(const char* option, const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0) refuse(std::string(option) + " needs a whole number of 0 or more");
    return value;
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!argument.starts_with("--")) {
            options.files.emplace_back(argument);
            continue;
        }
        if (i + 1 >= argc) refuse(argument + " needs a value");
        // Takes the next argument whatever it looks like, so in "--seed --runs" the text "--runs"
        // becomes the seed's value and count refuses it.
        const char* value = argv[++i];
        if (argument == "--runs")
            options.runs = count("--runs", value);
        else if (argument == "--seconds")
            options.seconds = positiveNumber("--seconds", value);
        else if (argument == "--seed")
            options.seed = static_cast<std::uint64_t>(count("--seed", value));
        else if (argument == "--timeout")
            options.timeoutSeconds = positiveNumber("--timeout", value);
        else if (argument == "--corpus")
            options.corpora.emplace_back(value);
        else if (argument == "--artifacts")
            options.artifacts = value;
        else
            refuse("unknown option " + argument);
    }
    // Applies only when neither limit was given; --seconds alone leaves runs empty, and the clock
    // then decides.
    if (!options.runs && !options.seconds) options.runs = 1000;
    return options;
}

// Binary mode keeps the bytes exactly as saved, which a replay depends on. An empty file gives an
// empty input; one that can't be opened ends the run through refuse.
FuzzInput readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) refuse("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every regular file of the folder, in name order.
std::vector<FuzzInput> readCorpus(const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder)) {
        std::cout << "corpus " << folder.string() << ": absent, no inputs\n";
        return {};
    }
    std::vector<std::filesystem::path> files;
    // Looks at this folder only, without descending into subfolders.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Directory iteration has no defined order. Sorting fixes each input's index in the pool, and
    // the seeded random picks are made by index, so an unsorted list could make the same seed
    // produce different mutations.
    std::sort(files.begin(), files.end());
    std::vector<FuzzInput> inputs;
    for (const auto& file : files) inputs.push_back(readFile(file));
    std::cout << "corpus " << folder.string() << ": " << inputs.size() << " inputs\n";
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const std::string target = std::filesystem::path(argv[0]).filename().string();
    FuzzWatch watch(target, options.artifacts, options.timeoutSeconds);

    // Named files switch to replay: they run once each in the given order, and the corpus, seed
    // and run limits have no effect.
    if (!options.files.empty()) {
        for (const auto& file : options.files) watch.run(readFile(file));
        std::cout << target << ": replayed " << options.files.size() << " inputs\n";
        return 0;
    }

    // Taken before the corpora are read, so reading them and running the seeds both count towards
    // --seconds.
    const auto started = std::chrono::steady_clock::now();
    std::vector<FuzzInput> pool = fuzzSeedInputs();
    for (const auto& folder : options.corpora) {
        auto inputs = readCorpus(folder);
        pool.insert(pool.end(), std::make_move_iterator(inputs.begin()), std::make_move_iterator(inputs.end()));
    }
    // One empty input stands in when there are no seeds, because the pool's size is the divisor
    // when an input is picked below.
    if (pool.empty()) pool.emplace_back();
    // std::endl flushes, so this line is already out if an input then brings the process down.
    std::cout << target << ": " << pool.size() << " seeds, then mutations with seed " << options.seed << std::endl;
    // Every seed runs even if the deadline passes meanwhile; only the mutation loop looks at the
    // clock.
    for (const auto& input : pool) watch.run(input);

    // Without --seconds the deadline is the clock's largest time point, leaving the run count as
    // the only limit.
    const auto deadline = options.seconds ? started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(*options.seconds))
                                          : std::chrono::steady_clock::time_point::max();
    // One generator serves both the pick from the pool and the mutation, so the same seed and pool
    // repeat the sequence; an extra draw anywhere would shift everything after it.
    std::mt19937_64 random(options.seed);
    long mutations = 0;
    // Both limits are checked between inputs, so a run can pass its deadline by the length of one
    // input.
    while ((!options.runs || mutations < *options.runs) && std::chrono::steady_clock::now() < deadline) {
        watch.run(mutate(pool[random() % pool.size()], pool, random));
        ++mutations;
    }

    // The rate divides by at least a millisecond, so a very short run can't divide by zero. For
    // example, 3 seeds and 1000 mutations in 2.5 s print as 1003 executions in 2 s, 401 per
    // second.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const auto executions = static_cast<long>(pool.size()) + mutations;
    std::cout << target << ": " << executions << " executions (" << pool.size() << " seeds, " << mutations
              << " mutations) in " << static_cast<long>(seconds) << " s, "
              << static_cast<long>(static_cast<double>(executions) / std::max(seconds, 1e-3)) << " per second\n";
    return 0;
}
