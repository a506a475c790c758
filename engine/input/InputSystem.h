#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"

namespace engine {

// Turns the events the window (or a test, or a replay) injects into each frame's input state.
// A focus event is also what tells the scene about focus (OnAppFocus), at once when injected:
// the window injects it and does not call Engine::SendAppFocus itself, so replays repeat it.
// Events queue up between frames; in the input phase they are applied in order. A pointer that
// would both begin and end in one frame keeps its release (and every later event) for the next
// frame, so code polling once a frame sees every press and every release.
class InputSystem : public EngineSystem {
public:
    // feeding
    // A live event (the window, a script, a test). Every accepted event goes into the session's
    // recording when one is being made; while one plays back, live events are dropped.
    void Inject(InputEvent event);
    // An event line of a recording being played back (InputEvent::ToLine); false, with a logged
    // error, when the line is not one.
    bool InjectRecorded(std::string_view line);
    // Every injected event, as injected (after clean-up), e.g. for the session recorder.
    using Observer = std::function<void(const InputEvent&)>;
    int AddObserver(Observer observer);
    void RemoveObserver(int id);
    // Whether the device reports real touches (a phone) rather than a mouse.
    void SetTouchSupported(bool value) { _touchSupported = value; }

    // frame
    void RunPhase(FramePhase phase) override;
    // Builds this frame's state once per frame; a system that reads input in the input phase may
    // call it first, whatever the order the systems were created in.
    void ApplyFrame();

    // state of this frame
    const std::vector<Touch>& touches() const noexcept { return _touchList; }
    bool touchSupported() const noexcept { return _touchSupported; }
    Vector2 pointerPosition() const noexcept { return _primaryPosition; }
    bool primaryHeld() const noexcept { return _primaryHeld; }
    bool primaryDown() const noexcept { return _primaryDown; }
    bool primaryUp() const noexcept { return _primaryUp; }
    Vector2 scrollDelta() const noexcept { return _scroll; }
    bool GetKey(KeyCode key) const noexcept { return Bit(_held, key); }
    bool GetKeyDown(KeyCode key) const noexcept { return Bit(_down, key); }
    bool GetKeyUp(KeyCode key) const noexcept { return Bit(_up, key); }
    bool anyKey() const noexcept;
    bool anyKeyDown() const noexcept { return _anyDown; }
    // Text typed this frame; a backspace adds '\b' and Return '\n', as text fields expect.
    const std::string& inputString() const noexcept { return _inputString; }
    bool hasFocus() const noexcept { return _focused; }
    size_t queuedEventCount() const noexcept { return _queue.size(); }

private:
    struct TouchState {
        Touch touch;
        Vector2 frameStart;   // position when this frame began
        bool beganThisFrame = false;
        bool endedThisFrame = false;
    };
    static constexpr size_t kKeyCount = static_cast<size_t>(KeyCode::Count);
    using KeyBits = std::vector<bool>;
    static bool Bit(const KeyBits& bits, KeyCode key) noexcept {
        size_t i = static_cast<size_t>(key);
        return i < bits.size() && bits[i];
    }

    void Accept(InputEvent event);
    void BeginFrame();
    // False when the event must wait for the next frame.
    bool Apply(const InputEvent& e);
    void FinishFrame();
    TouchState* FindTouch(int id);
    double Now() const;

    std::deque<InputEvent> _queue;
    std::vector<std::pair<int, Observer>> _observers;
    int _nextObserverId = 1;
    uint64_t _appliedFrame = ~0ull;

    std::vector<TouchState> _touchStates;
    std::vector<Touch> _touchList;
    Vector2 _primaryPosition;
    bool _primaryHeld = false, _primaryDown = false, _primaryUp = false;
    Vector2 _scroll;
    KeyBits _held = KeyBits(kKeyCount), _down = KeyBits(kKeyCount), _up = KeyBits(kKeyCount);
    bool _anyDown = false;
    std::string _inputString;
    bool _focused = true;
    bool _announcedFocus = true;  // what the scene was last told (at injection)
    bool _touchSupported = false;
    // the last finished tap, for tap counts
    double _lastTapTime = -1e9;
    Vector2 _lastTapPosition;
    int _lastTapCount = 0;
};

} // namespace engine
