#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;

// Named delayed and repeating calls of one Engine. A call belongs to a component and a name:
// it keeps firing while the component is disabled or its object inactive, and ends when the
// component is destroyed. Due calls run in FramePhase::NamedCalls, in (due time, schedule order),
// on scaled game time; a call is due when due <= now + kTimeEpsilon.
class CallScheduler final : public EngineSystem {
public:
    using CallId = uint64_t;

    // scheduling (0 when nothing was scheduled)
    CallId Schedule(Component& owner, std::string_view name, double delay, double period, std::function<void()> fn);
    CallId ScheduleAfterFrames(Component& owner, std::string_view name, int frames, std::function<void()> fn);

    // cancelling and asking
    void Cancel(const Component& owner, std::string_view name);
    void CancelAll(const Component& owner);
    void Cancel(CallId id);
    bool IsPending(const Component& owner, std::string_view name) const;
    bool IsPending(CallId id) const;
    size_t pendingCount() const noexcept { return _live; }

    // EngineSystem
    void RunPhase(FramePhase phase) override;
    void OnObjectDestroyed(Object& object) override;

private:
    struct Call {
        CallId id = 0;
        uint64_t seq = 0;          // schedule order; renewed each time a repeating call is re-armed
        Ref<Component> owner;
        uint64_t ownerKey = 0;
        std::string name;
        double due = 0.0;          // scaled seconds (time calls)
        uint64_t dueFrame = 0;     // frame calls: the frame whose phase runs it
        double period = -1.0;      // > 0: repeating
        bool byFrames = false;
        bool live = true;
        std::function<void()> fn;
    };

    CallId Add(Component& owner, std::string_view name, std::unique_ptr<Call> call);
    void Kill(Call& call) noexcept;
    void CompactIfIdle();

    std::vector<std::unique_ptr<Call>> _calls;     // schedule order; dead ones until compaction
    std::unordered_map<uint64_t, int> _liveByOwner;  // owner handle -> live calls (fast paths)
    std::unordered_map<CallId, Call*> _byId;
    // No live call is due before these (kept low: a cancel leaves them where they were).
    double _earliestDue = 0.0;
    uint64_t _earliestFrame = 0;
    uint64_t _nextSeq = 1;
    CallId _nextId = 1;
    size_t _live = 0;
    int _running = 0;
};

} // namespace engine
