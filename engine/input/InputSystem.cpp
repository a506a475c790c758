#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SafeCall.h"
#include "engine/core/Session.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Two taps make a double tap when the second begins this soon after the first ended, this close.
constexpr double kMultiTapSeconds = 0.5;
constexpr float kMultiTapPixels = 25.f;

bool FiniteVector(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Keeps text valid UTF-8: every broken sequence becomes U+FFFD, so text fields never hold bytes
// the font renderer would choke on.
std::string SanitizeUtf8(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    const size_t n = in.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= n;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        for (size_t k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text either.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) {
            ok = false;
        }
        if (ok) {
            out.append(in, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

} // namespace

// --- feeding --------------------------------------------------------------------------------

void InputSystem::Inject(InputEvent e) {
    // While a recording plays back, its input is the input: what the window reports now is not.
    if (SessionRecorder::IsReplaying()) return;
    Accept(std::move(e));
}

bool InputSystem::InjectRecorded(std::string_view line) {
    std::string error;
    std::optional<InputEvent> event = InputEvent::FromLine(line, &error);
    if (!event) {
        Log::Error("Recorded input cannot be read: " + error);
        return false;
    }
    Accept(std::move(*event));
    return true;
}

void InputSystem::Accept(InputEvent e) {
    if (e.IsPointer() && (!FiniteVector(e.position) || e.pointerId < 0)) {
        Log::Error("Input event dropped: pointer " + std::to_string(e.pointerId) +
                   " needs an id of 0 or more and a position that is a number");
        return;
    }
    if (e.type == InputEventType::Wheel && !FiniteVector(e.scroll)) {
        Log::Error("Input event dropped: the wheel step is not a number");
        return;
    }
    if ((e.type == InputEventType::KeyDown || e.type == InputEventType::KeyUp) &&
        (e.key == KeyCode::None || static_cast<size_t>(e.key) >= kKeyCount)) {
        Log::Error("Input event dropped: unknown key code " + std::to_string(static_cast<int>(e.key)));
        return;
    }
    if (e.type == InputEventType::Text) e.text = SanitizeUtf8(e.text);
    // A recording keeps the events as they were accepted, so its replay repeats them exactly.
    SessionRecorder::RecordInput(e.ToLine());

    // A copy of the list: an observer may remove itself while it is told.
    auto observers = _observers;
    for (auto& entry : observers) {
        SafeCall(nullptr, "input observer", [&] { entry.second(e); });
    }
    // The scene hears about focus at once, not at the next frame: a window that stops drawing
    // when it loses focus must still let the game save.
    const bool announceFocus = e.type == InputEventType::Focus && e.focused != _announcedFocus;
    const bool focused = e.focused;
    _queue.push_back(std::move(e));
    if (announceFocus) {
        _announcedFocus = focused;
        engine().SendAppFocus(focused);
    }
}

int InputSystem::AddObserver(Observer observer) {
    int id = _nextObserverId++;
    _observers.emplace_back(id, std::move(observer));
    return id;
}

void InputSystem::RemoveObserver(int id) {
    std::erase_if(_observers, [id](const auto& entry) { return entry.first == id; });
}

// --- frame ----------------------------------------------------------------------------------

void InputSystem::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Input) ApplyFrame();
}

double InputSystem::Now() const { return engine().time().unscaledTime; }

void InputSystem::ApplyFrame() {
    const uint64_t frame = engine().time().frameCount;
    if (frame == _appliedFrame) return;
    _appliedFrame = frame;
    BeginFrame();
    while (!_queue.empty()) {
        InputEvent e = _queue.front();
        if (!Apply(e)) break;
        _queue.pop_front();
    }
    FinishFrame();
}

void InputSystem::BeginFrame() {
    std::erase_if(_touchStates, [](const TouchState& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (auto& t : _touchStates) {
        t.frameStart = t.touch.position;
        t.beganThisFrame = false;
        t.endedThisFrame = false;
    }
    std::fill(_down.begin(), _down.end(), false);
    std::fill(_up.begin(), _up.end(), false);
    _inputString.clear();
    _scroll = {};
}

InputSystem::TouchState* InputSystem::FindTouch(int id) {
    for (auto& t : _touchStates) {
        if (t.touch.fingerId == id) return &t;
    }
    return nullptr;
}

bool InputSystem::Apply(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::PointerDown: {
            TouchState* t = FindTouch(e.pointerId);
            if (t && t->endedThisFrame) return false;  // the same finger again: next frame
            if (e.pointerId == 0) _primaryPosition = e.position;
            if (t) {
                t->touch.position = e.position;  // a second down while held is only a move
                return true;
            }
            TouchState fresh;
            fresh.touch.fingerId = e.pointerId;
            fresh.touch.position = e.position;
            fresh.touch.phase = TouchPhase::Began;
            const bool quick = Now() - _lastTapTime <= kMultiTapSeconds + kTimeEpsilon;
            const bool near = Vector2::Distance(_lastTapPosition, e.position) <= kMultiTapPixels;
            fresh.touch.tapCount = quick && near ? _lastTapCount + 1 : 1;
            fresh.frameStart = e.position;
            fresh.beganThisFrame = true;
            _touchStates.push_back(fresh);
            return true;
        }
        case InputEventType::PointerMove: {
            TouchState* t = FindTouch(e.pointerId);
            if (t && !t->endedThisFrame) t->touch.position = e.position;
            if (e.pointerId == 0 && !(t && t->endedThisFrame)) _primaryPosition = e.position;
            return true;
        }
        case InputEventType::PointerUp:
        case InputEventType::PointerCancel: {
            TouchState* t = FindTouch(e.pointerId);
            if (!t || t->endedThisFrame) return true;  // nothing held: nothing to release
            if (t->beganThisFrame) return false;       // let the press be seen first
            const bool cancel = e.type == InputEventType::PointerCancel;
            t->touch.position = e.position;
            t->touch.phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
            t->endedThisFrame = true;
            if (e.pointerId == 0) _primaryPosition = e.position;
            if (!cancel) {
                _lastTapTime = Now();
                _lastTapPosition = e.position;
                _lastTapCount = t->touch.tapCount;
            }
            return true;
        }
        case InputEventType::Wheel: _scroll += e.scroll; return true;
        case InputEventType::KeyDown: {
            const size_t k = static_cast<size_t>(e.key);
            if (!_held[k]) {
                _held[k] = true;
                _down[k] = true;
            }
            // Repeats while held still edit text.
            if (e.key == KeyCode::Backspace) _inputString += '\b';
            if (e.key == KeyCode::Return || e.key == KeyCode::KeypadEnter) _inputString += '\n';
            return true;
        }
        case InputEventType::KeyUp: {
            const size_t k = static_cast<size_t>(e.key);
            if (_held[k]) {
                _held[k] = false;
                _up[k] = true;
            }
            return true;
        }
        case InputEventType::Text: _inputString += e.text; return true;
        case InputEventType::Focus: {
            if (e.focused == _focused) return true;
            if (!e.focused) {
                for (const auto& t : _touchStates) {
                    if (t.beganThisFrame) return false;
                }
                for (auto& t : _touchStates) {
                    if (t.endedThisFrame) continue;
                    t.touch.phase = TouchPhase::Canceled;
                    t.endedThisFrame = true;
                }
                // Keys held when the window lost focus are let go without an up edge: their
                // release happened elsewhere (and an Escape up must not count as "back").
                std::fill(_held.begin(), _held.end(), false);
            }
            _focused = e.focused;
            return true;
        }
    }
    return true;
}

void InputSystem::FinishFrame() {
    const float dt = static_cast<float>(engine().time().unscaledDeltaTime);
    _touchList.clear();
    _primaryHeld = _primaryDown = _primaryUp = false;
    _anyDown = std::find(_down.begin(), _down.end(), true) != _down.end();
    for (auto& t : _touchStates) {
        Touch& touch = t.touch;
        touch.deltaTime = dt;
        touch.deltaPosition = t.beganThisFrame ? Vector2{} : touch.position - t.frameStart;
        if (!t.beganThisFrame && !t.endedThisFrame) {
            const Vector2 d = touch.deltaPosition;
            touch.phase = d.x != 0.f || d.y != 0.f ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        if (t.beganThisFrame) _anyDown = true;
        if (touch.fingerId == 0) {
            _primaryDown = t.beganThisFrame;
            _primaryUp = t.endedThisFrame;
            _primaryHeld = !t.endedThisFrame;
        }
        _touchList.push_back(touch);
    }
}

bool InputSystem::anyKey() const noexcept {
    if (_primaryHeld) return true;
    return std::find(_held.begin(), _held.end(), true) != _held.end();
}

} // namespace engine
