#pragma once
#include <string>

namespace engine {

// On a fatal signal (segmentation fault, bus error, arithmetic fault, illegal instruction,
// abort) writes the signal and the last log lines to `crash.log` in the given folder, then lets
// the signal end the process as it would have (a core dump, or the sanitizer's report). The
// handler uses async-signal-safe calls only. An uncaught exception is logged before the abort it
// causes, so its message is in the file too.
class CrashHook {
public:
    static constexpr const char* kFileName = "crash.log";

    // False when the folder path is too long or a handler could not be installed.
    static bool Install(const std::string& folder);
    // Restores the handlers that were there before.
    static void Uninstall();
    static bool installed();
};

} // namespace engine
