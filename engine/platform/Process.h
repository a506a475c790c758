#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

// Starts helper programs of the desktop (notify-send, xdg-open) for one engine. A program is
// always started directly with an argument vector (posix_spawn), never through a shell, so no
// text the game passes can become a command. Tests replace the launcher to see the vectors.
class ProcessLauncher final : public EngineSystem {
public:
    // Returns false when the program could not be started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    ~ProcessLauncher() override;

    // starting programs
    // argv[0] is a program name looked up in PATH (or a path with a slash). The program runs
    // detached; it is reaped later without waiting.
    bool Launch(const std::vector<std::string>& argv);
    // Replaces how programs are started (an empty launcher restores posix_spawn); returns the old one.
    Launcher SetLauncher(Launcher launcher);

    // finding programs
    // The full path of an executable `name` found in `pathList` (a PATH-style list), or "".
    static std::string FindProgram(std::string_view name, std::string_view pathList);
    // The same, in this process's PATH; tests can stand in for it.
    bool ProgramExists(std::string_view name) const;
    void SetProgramExistsCheck(std::function<bool(std::string_view)> check) { _exists = std::move(check); }

    void RunPhase(FramePhase phase) override;

private:
    bool Spawn(const std::vector<std::string>& argv);
    void Reap() noexcept;

    Launcher _launcher;
    std::function<bool(std::string_view)> _exists;
    std::vector<int> _children;  // started and not yet reaped
};

} // namespace engine
