#pragma once
#include <deque>
#include <functional>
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

// One tween or sequence. Nodes live in a deque, so a reference stays valid while callbacks
// create more tweens; a finished node is freed at the end of the tween phase.
struct TweenNode {
    enum class State : unsigned char { Waiting, Running, Done };
    struct Item {
        uint32_t node = 0;  // 0 for a callback
        double start = 0.0;
        TweenCallback callback;
    };

    uint64_t id = 0;  // 0: a free slot
    State state = State::Waiting;
    bool isSequence = false;
    bool hasTarget = false;
    OwnerRef target;
    std::unique_ptr<tweendetail::Plumbing> plumbing;

    // timing
    double delay = 0.0;
    double duration = 0.0;  // one loop: the tween's duration, or the sequence's timeline
    int loops = 1;          // < 0: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    double createdScaled = 0.0;
    double createdUnscaled = 0.0;

    // progress
    bool startCaptured = false;
    uint32_t parent = 0;          // the sequence that drives it, or 0 for a root
    bool touched = false;         // in a sequence: reached in this pass of its parent
    bool completeFired = false;   // in a sequence: OnComplete ran in this pass of its parent
    double lastLocal = -1.0;      // in a sequence: the local time last shown
    int lastLoop = 0;             // sequences: the loop last shown
    double lastPosition = -1.0;   // sequences: the timeline position last shown (-1: before the start)

    TweenCallback onUpdate;
    TweenCallback onComplete;

    // sequences
    std::vector<Item> items;
    double lastStart = 0.0;  // where the last appended or inserted tween began (Join uses it)
};

// Runs every tween of one engine in FramePhase::Tweens.
class TweenSystem final : public EngineSystem {
public:
    TweenSystem();

    // The current engine's system (made on first use), or null without an engine.
    static TweenSystem* Current();
    // The current engine's system only if it exists.
    static TweenSystem* Existing();

    // creating
    Tween Create(OwnerRef target, std::unique_ptr<tweendetail::Plumbing> plumbing, double duration,
                 Ease ease = Ease::OutQuad);
    Sequence CreateSequence();
    // The node a handle names while it is not freed.
    TweenNode* Find(uint32_t index, uint64_t id);
    // Puts `child` into `sequence` at `start`; false (with an error) when it cannot go there.
    bool Adopt(uint32_t sequence, uint32_t childIndex, uint64_t childId, double start);

    // control
    void Kill(TweenNode& node) { node.state = TweenNode::State::Done; }
    void Complete(TweenNode& node, bool withCallbacks);
    int KillTarget(const OwnerRef& target);
    int CompleteTarget(const OwnerRef& target, bool withCallbacks);
    bool IsTweening(const OwnerRef& target) const;
    int ActiveCount() const;
    bool IsActive(const TweenNode& node) const;

    static double FullDuration(const TweenNode& node);

    void RunPhase(FramePhase phase) override;

private:
    uint32_t Allocate();
    void Advance(TweenNode& node, double position);
    void Evaluate(TweenNode& node, double position, bool callbacks, bool final);
    void EvaluateItems(TweenNode& sequence, double position, bool callbacks);
    void Rewind(TweenNode& sequence);
    void ResetPass(TweenNode& node);
    void Finish(TweenNode& node, bool callbacks);
    void Fire(const TweenCallback& callback);
    bool Apply(TweenNode& node, float progress);
    void Sweep();
    void Free(uint32_t index);

    std::deque<TweenNode> _nodes;  // slot 0 stays empty
    std::vector<uint32_t> _free;
    std::vector<uint32_t> _roots;  // in creation order
    int _depth = 0;                // > 0 while the phase runs: nothing is freed meanwhile
};

} // namespace engine
