/*
 * Puts a crash report on disk before the process dies from a fatal signal or an uncaught
 * exception. Install fills a fixed path buffer, an alternate stack and a table of earlier
 * handlers; the signal handler later works from these globals and plain system calls, because
 * allocating memory after a crash could hang. The terminate handler logs the exception and aborts,
 * which leads into the signal handler.
 */
#include "engine/platform/CrashHook.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "engine/platform/Log.h"

namespace engine {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kPathBytes = 4096;

char g_crashPath[kPathBytes];
// Slot i holds the handler that was replaced for kSignals[i], so both arrays are walked with one
// index.
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
bool g_installed = false;
std::terminate_handler g_previousTerminate = nullptr;
// Big enough for the handler even when the crash is a stack overflow.
alignas(16) char g_alternateStack[64 * 1024];

const char* SignalName(int signal) noexcept {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV (segmentation fault)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic fault)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (abort)";
    default: return "fatal signal";
    }
}

void Put(int fd, const char* text) noexcept {
    size_t length = 0;
    while (text[length] != '\0') ++length;
    while (length > 0) {
        ssize_t written = ::write(fd, text, length);
        if (written <= 0) return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void PutNumber(int fd, int value) noexcept {
    char digits[16];
    int n = 0;
    // Digits come out lowest first and are then reversed: 135 is stored as 5, 3, 1 and written as
    // "135". A negative value prints as 0.
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && n < 15);
    char out[16];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = '\0';
    Put(fd, out);
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
    int saved = errno;
    int fd = ::open(g_crashPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        Put(fd, "The game stopped on signal ");
        PutNumber(fd, signal);
        Put(fd, " ");
        Put(fd, SignalName(signal));
        Put(fd, "\nLast log lines:\n");
        Log::WriteRecentLinesTo(fd);
        ::fsync(fd);
        ::close(fd);
    }
    // Hand the signal back to whoever had it (the default action or the sanitizer).
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        // The signal is blocked while its own handler runs, so the raise below stays pending until
        // the return and then reaches the handler restored here.
        if (kSignals[i] == signal) ::sigaction(signal, &g_previous[i], nullptr);
    }
    errno = saved;
    ::raise(signal);
}

[[noreturn]] void OnTerminate() {
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            Log::Error(std::string("Uncaught exception: ") + e.what());
        } catch (...) {
            Log::Error("Uncaught exception of an unknown type");
        }
    } else {
        Log::Error("std::terminate called without an exception");
    }
    std::abort();
}

} // namespace

bool CrashHook::Install(const std::string& folder) {
    std::string path = folder.empty() ? std::string(kFileName) : folder + "/" + kFileName;
    // The extra byte is for the terminating zero: a path of 4095 bytes fits, one of 4096 is
    // refused.
    if (path.size() + 1 > kPathBytes) {
        Log::Error("Cannot install the crash hook: the data folder path is too long");
        return false;
    }
    // Copied before the installed check, so a second Install only redirects the report.
    // Registering again would save OnFatalSignal as its own predecessor, and the handler would
    // hand the signal back to itself.
    std::memcpy(g_crashPath, path.c_str(), path.size() + 1);
    if (g_installed) return true;

    stack_t stack{};
    stack.ss_sp = g_alternateStack;
    stack.ss_size = sizeof g_alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    // SA_ONSTACK runs the handler on the stack given to sigaltstack; without it a stack overflow
    // would leave no room for the handler. That registration covers the calling thread only.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0) {
            // A failure at index 2 restores 0 and 1, so the handlers already replaced do not
            // outlive a failed Install.
            for (size_t j = 0; j < i; ++j) ::sigaction(kSignals[j], &g_previous[j], nullptr);
            Log::Error("Cannot install the crash hook: sigaction failed");
            return false;
        }
    }
    g_previousTerminate = std::set_terminate(&OnTerminate);
    g_installed = true;
    return true;
}

void CrashHook::Uninstall() {
    if (!g_installed) return;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    std::set_terminate(g_previousTerminate);
    g_installed = false;
}

bool CrashHook::installed() { return g_installed; }

} // namespace engine
