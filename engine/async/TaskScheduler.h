#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;
class TaskScheduler;

// When a root ends besides finishing: routines also stop when their object is deactivated.
enum class StopOn : uint8_t { Destroy, DeactivateOrDestroy };

namespace detail {

struct PendingWait {
    WaitKind kind = WaitKind::None;
    double due = 0.0;          // seconds on the wait's clock
    uint64_t frame = 0;        // frame waits: the frame whose phase resumes it
    Condition* condition = nullptr;
    std::coroutine_handle<> leaf;  // the innermost frame, the one that suspended
    Handle leafBound;
    uint64_t token = 0;        // schedule order; also names the wait for external completions
    bool ready = false;        // external completions
};

struct RootState {
    TaskScheduler* scheduler = nullptr;
    uint64_t id = 0;           // also the spawn order
    Ref<Component> owner;
    Handle ownerHandle;
    std::string ownerName;     // for messages after the owner is gone
    StopOn stop = StopOn::Destroy;
    std::coroutine_handle<> frame;
    PendingWait wait;
    std::coroutine_handle<> next;  // set by a finishing child: the parent the trampoline resumes
    Handle nextBound;
    size_t orderSlot = 0;
    int running = 0;           // > 0 while its chain is on the stack
    bool cancelled = false;
    bool doomed = false;       // queued for destruction
};

} // namespace detail

// Owns the roots of every task and routine of one Engine and resumes them. Roots wait on clocks,
// frames, predicates or external completions; due roots resume in FramePhase::Routines (end-of-frame
// waits in FramePhase::EndOfFrame) in (due, spawn order). A root whose owner is destroyed (or, for
// routines, deactivated) is stopped: it is never resumed again and its frames are destroyed at the
// next safe point, which is at once unless a task is running on the stack.
class TaskScheduler final : public EngineSystem {
public:
    TaskScheduler() = default;
    ~TaskScheduler() override;

    // roots
    // Runs `task` at once up to its first suspension. Returns its id (0 when nothing was started).
    uint64_t Spawn(Task<> task, Component& owner, StopOn stop);
    void Stop(uint64_t id) noexcept;
    // Only when `owner` owns that root.
    void Stop(uint64_t id, Handle owner) noexcept;
    // Every root `owner` owns; with `routinesOnly`, the DeactivateOrDestroy ones only.
    void StopOwnedBy(Handle owner, bool routinesOnly) noexcept;
    bool IsRunning(uint64_t id) const noexcept;
    size_t runningCount() const noexcept;

    // EngineSystem
    void RunPhase(FramePhase phase) override;
    void OnComponentDeactivated(Component& component) override;
    void OnObjectDestroyed(Object& object) override;

    // for the awaitables (Task.h)
    uint64_t Suspend(detail::RootState& root, std::coroutine_handle<> leaf, Handle leafBound,
                     const detail::WaitRequest& request);
    void MakeReady(detail::RootState& root, uint64_t token) noexcept;

private:
    struct Candidate {
        double key;  // due minus now on the wait's own clock: earlier-due first
        uint64_t id;
        uint64_t token;
    };

    detail::RootState* Find(uint64_t id) const noexcept;
    void ResumeChain(detail::RootState& root, std::coroutine_handle<> h, Handle bound);
    void Cancel(detail::RootState& root) noexcept;
    void StopForDeadBound(detail::RootState& root) noexcept;
    void DrainIfSafe() noexcept;
    void Free(detail::RootState& root) noexcept;
    void Compact() noexcept;
    void RunWaits(bool endOfFrame);

    std::unordered_map<uint64_t, std::unique_ptr<detail::RootState>> _roots;
    std::vector<detail::RootState*> _order;  // spawn order; null where a root was freed
    std::unordered_map<uint64_t, std::vector<uint64_t>> _byOwner;  // owner handle -> root ids
    std::vector<detail::RootState*> _doomed;
    std::vector<Candidate> _candidates;
    uint64_t _nextId = 1;
    uint64_t _nextToken = 1;
    uint64_t _endOfFrameRanFor = UINT64_MAX;  // the frame whose end-of-frame phase has begun
    int _depth = 0;             // scheduler work on the stack: destruction waits until it is 0
    bool _draining = false;
    bool _shuttingDown = false;
};

} // namespace engine
