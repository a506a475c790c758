/*
 * Crashes forked child processes on purpose and reads the report that the crash hook leaves in a
 * temp folder. The child inherits the log lines written before the fork, installs the hook and
 * runs the given code, while the parent waits and then checks the exit status and the file. A
 * child that does not crash must leave no report.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "TestWorld.h"
#include "engine/platform/CrashHook.h"
#include "engine/platform/Log.h"

using namespace engine;
using testsupport::TestWorld;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs `crash` in a child process with the hook installed; returns the child's wait status.
template <class F>
int CrashInChild(const std::string& folder, F crash) {
    pid_t child = ::fork();
    if (child == 0) {
        // The sanitizer's own report of the crash is expected: keep it out of the test output.
        int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        // Installed after the fork, so the test process keeps its own signal handlers.
        CrashHook::Install(folder);
        // If this returns, _exit ends the child with 0 and skips the exit handlers copied from the
        // test process.
        crash();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

} // namespace

TEST(CrashHook, AFatalSignalLeavesTheLastLogLinesInTheDataFolder) {
    TestWorld world;
    const std::string folder = world.TempDir();
    Log::Info("Loading the camp");
    Log::Warning("The storage is almost full");
    // Both rounds use the same file, so the signal number shows that the second report is not the
    // first one left over.
    for (int signal : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(signal);
        int status = CrashInChild(folder, [signal] { ::raise(signal); });
        // A sanitizer may turn the signal into a non-zero exit, so that passes too.
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::string report = ReadAll(folder + "/" + CrashHook::kFileName);
        EXPECT_NE(report.find("signal " + std::to_string(signal)), std::string::npos) << report;
        EXPECT_NE(report.find("[info] Loading the camp\n[warning] The storage is almost full\n"), std::string::npos)
            << report;
    }
}

TEST(CrashHook, AnUncaughtExceptionIsLoggedBeforeTheAbort) {
    TestWorld world;
    const std::string folder = world.TempDir();
    int status = CrashInChild(folder, [] {
        Log::SetSink([](LogLevel, std::string_view) {});  // the child's log has no test to report to
        // An exception that leaves a thread's function goes straight to std::terminate, whereas
        // googletest could catch one thrown in the test body.
        std::thread([] { throw std::runtime_error("the kettle boiled over"); }).join();
    });
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(ReadAll(folder + "/" + CrashHook::kFileName).find("Uncaught exception: the kettle boiled over"),
              std::string::npos);
}

TEST(CrashHook, ANormalRunWritesNoReport) {
    TestWorld world;
    const std::string folder = world.TempDir();
    int status = CrashInChild(folder, [] {});
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(std::ifstream(folder + "/" + CrashHook::kFileName).good());
}
