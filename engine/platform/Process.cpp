/*
 * Starts a program from an argument vector and later collects its exit status without waiting for
 * it. Launch checks the arguments, then passes them to a replacement launcher if one is set, else
 * to Spawn, which finds the program through PATH and adds the child's process id to _children.
 * Reap shrinks that list as children exit; it runs before a start, at the end of a frame and on
 * destruction.
 */
#include "engine/platform/Process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/platform/Log.h"

extern char** environ;

namespace engine {

ProcessLauncher::~ProcessLauncher() { Reap(); }

bool ProcessLauncher::Launch(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) {
        Log::Error("Cannot start a program without a name");
        return false;
    }
    for (const std::string& arg : argv) {
        // The child receives C strings, which end at the first NUL, so an argument made of a, NUL,
        // b would arrive as just a.
        if (arg.find('\0') != std::string::npos) {
            Log::Error("Cannot start " + argv[0] + ": an argument holds a NUL character");
            return false;
        }
    }
    Reap();
    return _launcher ? _launcher(argv) : Spawn(argv);
}

ProcessLauncher::Launcher ProcessLauncher::SetLauncher(Launcher launcher) {
    Launcher previous = std::move(_launcher);
    _launcher = std::move(launcher);
    return previous;
}

std::string ProcessLauncher::FindProgram(std::string_view name, std::string_view pathList) {
    auto executable = [](const std::string& path) {
        struct stat info {};
        // access alone would also accept a folder, where X_OK means that it may be searched.
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    if (name.empty()) return {};
    if (name.find('/') != std::string_view::npos) {
        std::string path(name);
        return executable(path) ? path : std::string();
    }
    size_t start = 0;
    // With /usr/bin:bin:/opt/x the folders tried are /usr/bin and /opt/x, in that order, and the
    // first match wins. A list that ends in a colon brings start to exactly its size, which substr
    // accepts and answers with an empty entry.
    while (start <= pathList.size()) {
        size_t colon = pathList.find(':', start);
        std::string_view folder =
            pathList.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        // An empty entry would mean the current folder: never search there.
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate = std::string(folder) + "/" + std::string(name);
            if (executable(candidate)) return candidate;
        }
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return {};
}

bool ProcessLauncher::ProgramExists(std::string_view name) const {
    if (_exists) return _exists(name);
    const char* path = std::getenv("PATH");
    return !FindProgram(name, path ? path : "/usr/local/bin:/usr/bin:/bin").empty();
}

bool ProcessLauncher::Spawn(const std::vector<std::string>& argv) {
    const char* pathEnv = std::getenv("PATH");
    std::string program = FindProgram(argv[0], pathEnv ? pathEnv : "/usr/local/bin:/usr/bin:/bin");
    if (program.empty()) {
        Log::Warning("Cannot start " + argv[0] + ": no such program in PATH");
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // These pointers borrow the text of argv, which outlives the call. posix_spawn finds the end
    // of the vector by the null pointer added last.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The child starts with default signal handling and nothing blocked, whatever the game set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // Nor does it inherit the game's open files and sockets: only stdin, stdout and stderr.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    pid_t child = 0;
    int error = ::posix_spawn(&child, program.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number instead of setting errno.
    if (error != 0) {
        Log::Warning("Cannot start " + program + ": " + std::strerror(error));
        return false;
    }
    _children.push_back(child);
    return true;
}

void ProcessLauncher::Reap() noexcept {
    // A result of 0 means the child still runs, so it stays listed for a later call. ECHILD means
    // there is nothing left to collect, so the id is dropped as well. Removal moves the last id
    // into the gap and leaves i alone: with 10, 11, 12 and 10 finished, the list becomes 12, 11
    // and 12 is checked next.
    for (size_t i = 0; i < _children.size();) {
        int status = 0;
        pid_t done = ::waitpid(_children[i], &status, WNOHANG);
        if (done == _children[i] || (done < 0 && errno == ECHILD)) {
            _children[i] = _children.back();
            _children.pop_back();
        } else {
            ++i;
        }
    }
}

void ProcessLauncher::RunPhase(FramePhase phase) {
    if (phase == FramePhase::EndOfFrame && !_children.empty()) Reap();
}

} // namespace engine
