#include "FuzzWatch.h"

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "FuzzDriver.h"

// Sanitizer reports end in abort(), which the watch catches to save the input; environment
// variables still override these defaults.
extern "C" const char* __asan_default_options() { return "abort_on_error=1:detect_leaks=1"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1:abort_on_error=1"; }

namespace {

// What the handlers read. They may run on a crashed thread, so they only use these fixed buffers
// and calls that are safe in a signal handler.
char artifactPrefix[4096];  // "<artifacts folder>/"
char targetName[256];
std::atomic<bool> running{false};
std::atomic<const std::uint8_t*> currentData{nullptr};
std::atomic<std::size_t> currentSize{0};
std::atomic<bool> saved{false};
std::atomic<std::int64_t> startedAtNanoseconds{0};
std::atomic<std::uint64_t> inputsStarted{0};
pthread_t mainThread;

std::int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void say(const char* text) {
    const std::size_t length = std::strlen(text);
    std::size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(STDERR_FILENO, text + written, length - written);
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

void append(char* buffer, std::size_t capacity, const char* text) {
    const std::size_t used = std::strlen(buffer);
    std::size_t i = 0;
    while (text[i] != '\0' && used + i + 1 < capacity) {
        buffer[used + i] = text[i];
        ++i;
    }
    buffer[used + i] = '\0';
}

// Writes the running input as "<kind>-<target>-<FNV-1a hash>", once per process.
void saveCurrentInput(const char* kind) {
    if (!running.load() || saved.exchange(true)) return;
    const std::uint8_t* data = currentData.load();
    const std::size_t size = currentSize.load();
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x100000001b3ull;
    char hex[17];
    for (int i = 15; i >= 0; --i, hash >>= 4) hex[i] = "0123456789abcdef"[hash & 0xF];
    hex[16] = '\0';

    static char path[sizeof artifactPrefix + 512];
    path[0] = '\0';
    for (const char* part : {static_cast<const char*>(artifactPrefix), kind, "-", static_cast<const char*>(targetName),
                             "-", static_cast<const char*>(hex)}) {
        append(path, sizeof path, part);
    }
    const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::size_t written = 0;
    while (file >= 0 && written < size) {
        const ssize_t n = ::write(file, data + written, size - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    if (file >= 0) ::close(file);
    // Targets that keep state from input to input fail only after the inputs before: the number
    // lets `--seed` and `--runs` replay the whole sequence.
    char number[24];
    int digits = 0;
    for (std::uint64_t n = inputsStarted.load(); digits == 0 || n > 0; n /= 10) {
        number[digits++] = static_cast<char>('0' + n % 10);
    }
    char ordinal[24];
    for (int i = 0; i < digits; ++i) ordinal[i] = number[digits - 1 - i];
    ordinal[digits] = '\0';
    say("fuzz: ");
    say(kind);
    say(" at input ");
    say(ordinal);
    say(file >= 0 && written == size ? "; the input is saved as " : "; could not save the input as ");
    say(path);
    say("\n");
}

void onCrashSignal(int signal) {
    saveCurrentInput("crash");
    // The handler was reset on entry: the signal now ends the process as it would have.
    ::raise(signal);
}

#if defined(__SANITIZE_ADDRESS__)
void onSanitizerDeath() { saveCurrentInput("crash"); }
#endif

void printStack() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_print_stack_trace();
#else
    void* frames[64];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), STDERR_FILENO);
#endif
}

// Sent by the watchdog to the thread running the input, so the stack shows where it hangs.
void onTimeoutSignal(int) {
    saveCurrentInput("timeout");
    say("fuzz: an input ran past the time limit; it was here:\n");
    printStack();
    ::_exit(FuzzWatch::kTimeoutExitCode);
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

}  // namespace

FuzzWatch::FuzzWatch(const std::string& target, const std::filesystem::path& artifacts, double timeoutSeconds)
    : timeoutSeconds_(timeoutSeconds) {
    std::filesystem::create_directories(artifacts);
    const std::string prefix = (artifacts / "").string();
    if (prefix.size() >= sizeof artifactPrefix || target.size() >= sizeof targetName) {
        throw std::invalid_argument("fuzz: the artifacts folder or target name is too long");
    }
    std::strcpy(artifactPrefix, prefix.c_str());
    std::strcpy(targetName, target.c_str());
    mainThread = ::pthread_self();

    install(SIGABRT, onCrashSignal);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reports faults itself; its death callback saves the input.
    __sanitizer_set_death_callback(onSanitizerDeath);
#else
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) install(signal, onCrashSignal);
#endif
    install(SIGALRM, onTimeoutSignal);
    watchdog_ = std::thread([this] { watchForTimeouts(); });
}

FuzzWatch::~FuzzWatch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    watchdog_.join();
}

void FuzzWatch::run(const FuzzInput& input) {
    currentData = input.data();
    currentSize = input.size();
    startedAtNanoseconds = nowNanoseconds();
    ++inputsStarted;
    running = true;
    try {
        LLVMFuzzerTestOneInput(input.data(), input.size());
    } catch (const std::exception& escaped) {
        saveCurrentInput("exception");
        std::cerr << "fuzz: an exception escaped the target: " << escaped.what() << '\n';
        std::exit(kExceptionExitCode);
    } catch (...) {
        saveCurrentInput("exception");
        std::cerr << "fuzz: an exception of unknown type escaped the target\n";
        std::exit(kExceptionExitCode);
    }
    running = false;
}

void FuzzWatch::watchForTimeouts() {
    const auto limit = static_cast<std::int64_t>(timeoutSeconds_ * 1e9);
    std::unique_lock lock(mutex_);
    while (!stop_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping_; })) {
        if (!running || nowNanoseconds() - startedAtNanoseconds.load() <= limit) continue;
        ::pthread_kill(mainThread, SIGALRM);
        // A thread stuck where the signal cannot reach it still ends the run.
        if (stop_.wait_for(lock, std::chrono::seconds(5), [this] { return stopping_; })) return;
        saveCurrentInput("timeout");
        say("fuzz: an input ran past the time limit and did not stop\n");
        ::_exit(kTimeoutExitCode);
    }
}
