#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace engine {

// A callback of a tween with the owner it belongs to.
struct TweenCallback {
    OwnerRef owner;
    std::function<void()> fn;
};

// One tween or sequence. A node never moves, so a reference stays valid while callbacks create
// more tweens; a finished node is freed by a later sweep.
struct TweenNode {
    enum class State : uint8_t { Waiting, Running, Done };
    // The transform values written without a plumbing object (the most common tweens).
    enum class Channel : uint8_t { None, Position, LocalPosition, LocalScale };
    static constexpr uint32_t kNoRecord = std::numeric_limits<uint32_t>::max();
    struct Item {
        uint32_t node = 0;  // 0 for a callback
        double start = 0.0;
        TweenCallback callback;
    };

    uint64_t id = 0;  // 0: a free slot
    State state = State::Waiting;
    bool isSequence = false;  // else a tween with a target
    Channel channel = Channel::None;
    bool unscaled = false;
    bool startCaptured = false;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool hasUpdateCallback = false;
    int loops = 1;                  // < 0: for ever
    uint32_t parent = 0;            // the sequence that drives it, or 0 for a root
    uint32_t record = kNoRecord;    // a root's entry in the frame list
    double delay = 0.0;
    double duration = 0.0;     // one loop: the tween's duration, or the sequence's timeline
    double invDuration = 0.0;  // 1 / duration (0 for an instant tween)
    double full = 0.0;         // delay plus every loop; negative for endless loops
    double createdAt = 0.0;    // on its own clock (scaled or unscaled)
    OwnerRef target;
    std::unique_ptr<tweendetail::Plumbing> plumbing;  // null for sequences and transform channels
    Vector3 channelStart, channelEnd;

    // progress inside a sequence
    bool touched = false;         // reached in this pass of its parent
    bool completeFired = false;   // OnComplete ran in this pass of its parent
    int lastLoop = 0;             // sequences: the loop last shown
    double lastLocal = -1.0;      // the local time last shown
    double lastPosition = -1.0;   // sequences: the timeline position last shown (-1: before the start)

    TweenCallback onUpdate;
    TweenCallback onComplete;

    // After delay, duration or loops changed.
    void RefreshTiming() {
        invDuration = duration > 0.0 ? 1.0 / duration : 0.0;
        full = loops < 0 ? -1.0 : delay + duration * loops;
    }

    // sequences
    std::vector<Item> items;
    double lastStart = 0.0;  // where the last appended or inserted tween began (Join uses it)
};

// One entry of the frame list: every root tween and sequence, in creation order (a later tween
// of the same value writes last, so it wins). A transform channel tween that has started keeps
// in its entry all that a frame needs, so the loop reads one cache line for it.
struct TweenRecord {
    enum : uint8_t {
        kLive = 1,      // else skipped and dropped by the next sweep
        kFinished = 2,  // the node is done: the sweep frees it
        kFast = 4,      // a started transform channel tween: the fields below drive it
        kUnscaled = 8,
        kYoyo = 16,
        kLooping = 32,
        kUpdateCallback = 64,
    };
    Handle target;
    uint32_t node = 0;
    uint8_t flags = 0;
    TweenNode::Channel channel = TweenNode::Channel::None;
    Ease ease = Ease::OutQuad;
    double beginAt = 0.0;      // when its delay ended, on its clock
    double invDuration = 0.0;
    double endInner = 0.0;     // time after the delay when it ends, less the epsilon; infinite if endless
    Vector3 start, delta;      // the value is start + delta * eased progress
    const char* address = nullptr;  // where the target and its game object are: only ever prefetched
    const char* objectAddress = nullptr;
};

// Nodes in chunks of 64: a node never moves.
class TweenNodePool {
public:
    TweenNode& operator[](uint32_t i) { return _chunks[i >> kBits][i & kMask]; }
    const TweenNode& operator[](uint32_t i) const { return _chunks[i >> kBits][i & kMask]; }
    uint32_t size() const noexcept { return _size; }
    // A new slot at the end.
    uint32_t Grow() {
        if (_size == _chunks.size() << kBits) _chunks.push_back(std::make_unique<TweenNode[]>(kChunk));
        return _size++;
    }

private:
    static constexpr uint32_t kBits = 6, kChunk = 1u << kBits, kMask = kChunk - 1;
    std::vector<std::unique_ptr<TweenNode[]>> _chunks;
    uint32_t _size = 0;
};

// Runs every tween of one engine in FramePhase::Tweens.
class TweenSystem final : public EngineSystem {
public:
    TweenSystem();
    ~TweenSystem() override;

    // The current engine's system (made on first use), or null without an engine.
    static TweenSystem* Current();
    // The current engine's system only if it exists.
    static TweenSystem* Existing();

    // creating
    Tween Create(OwnerRef target, std::unique_ptr<tweendetail::Plumbing> plumbing, double duration,
                 Ease ease = Ease::OutQuad);
    Tween CreateChannel(Transform& target, TweenNode::Channel channel, Vector3 end, double duration);
    Sequence CreateSequence();
    // The node a handle names while it is not freed.
    TweenNode* Find(uint32_t index, uint64_t id);
    // Puts `child` into `sequence` at `start`; false (with an error) when it cannot go there.
    bool Adopt(uint32_t sequence, uint32_t childIndex, uint64_t childId, double start);
    // After a setting of the node changed.
    void SettingsChanged(TweenNode& node) { RefreshRecord(node); }

    // control
    void Kill(TweenNode& node) { MarkDone(node); }
    void Complete(TweenNode& node, bool withCallbacks);
    int KillTarget(const OwnerRef& target);
    int CompleteTarget(const OwnerRef& target, bool withCallbacks);
    bool IsTweening(const OwnerRef& target) const;
    int ActiveCount() const;
    bool IsActive(const TweenNode& node) const;
    // Moves the tween to the other clock, keeping how far it has run.
    void SetUnscaled(TweenNode& node, bool unscaled);

    static double FullDuration(const TweenNode& node) { return node.full; }

    void RunPhase(FramePhase phase) override;

private:
    uint32_t Allocate();
    void AddRecord(uint32_t index);
    void MarkDone(TweenNode& node);
    // Fills (or clears) the fast fields of a root's entry from its node.
    void RefreshRecord(TweenNode& node);
    void Step(uint32_t index, double elapsed);
    void Advance(TweenNode& node, double position);
    void Evaluate(TweenNode& node, double position, bool callbacks, bool final);
    void EvaluateItems(TweenNode& sequence, double position, bool callbacks);
    void Rewind(TweenNode& sequence);
    void ResetPass(TweenNode& node);
    void Finish(TweenNode& node, bool callbacks);
    void Fire(const TweenCallback& callback);
    bool Apply(TweenNode& node, Object* target, float progress);
    static void WriteChannel(Transform& target, TweenNode::Channel channel, Vector3 value);
    void Sweep();
    void Free(uint32_t index);

    TweenNodePool _nodes;              // slot 0 stays empty
    std::vector<uint32_t> _free;
    std::vector<TweenRecord> _records;  // the frame list
    std::vector<uint32_t> _finished;    // scratch for the sweep
    size_t _deadRecords = 0;
    int _depth = 0;                     // > 0 while the phase runs: nothing is freed meanwhile
};

} // namespace engine
