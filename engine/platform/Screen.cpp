/*
 * Holds the screen metrics of the current engine and serves them through static functions. Getters
 * read the engine's ScreenState, or a constant set of defaults when there is no current engine;
 * setters do nothing in that case. SetSize and SetSafeArea together keep the safe area within the
 * screen and raise the version.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Kept as an engine system so every engine context has its own screen.
class ScreenState final : public EngineSystem {
public:
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    Rect safeArea{0.f, 0.f, static_cast<float>(Screen::kDefaultWidth), static_cast<float>(Screen::kDefaultHeight)};
    bool safeAreaSet = false;
    int refreshRate = 60;
    float dpi = 96.f;
    uint64_t version = 1;
    int sleepTimeout = SleepTimeout::SystemSetting;
};

ScreenState* CurrentScreenState() {
    Engine* e = Engine::CurrentOrNull();
    return e ? &e->GetSystem<ScreenState>() : nullptr;
}

const ScreenState& CurrentScreenStateOrDefault() {
    static const ScreenState defaults;
    const ScreenState* s = CurrentScreenState();
    return s ? *s : defaults;
}

} // namespace

int Screen::width() { return CurrentScreenStateOrDefault().width; }
int Screen::height() { return CurrentScreenStateOrDefault().height; }
Rect Screen::safeArea() { return CurrentScreenStateOrDefault().safeArea; }
int Screen::currentRefreshRate() { return CurrentScreenStateOrDefault().refreshRate; }
float Screen::dpi() { return CurrentScreenStateOrDefault().dpi; }
uint64_t Screen::version() { return CurrentScreenStateOrDefault().version; }
int Screen::sleepTimeout() { return CurrentScreenStateOrDefault().sleepTimeout; }

void Screen::SetSleepTimeout(int timeout) {
    if (ScreenState* s = CurrentScreenState()) s->sleepTimeout = timeout;
}

void Screen::SetSize(int w, int h) {
    ScreenState* s = CurrentScreenState();
    if (!s) return;
    if (w <= 0 || h <= 0) {
        Log::Error("Screen size must be positive, got " + std::to_string(w) + "x" + std::to_string(h));
        return;
    }
    // An unchanged size leaves the version alone, so nothing that watches it recomputes.
    if (w == s->width && h == s->height) return;
    s->width = w;
    s->height = h;
    if (s->safeAreaSet) {
        // An explicit safe area can only be cut here, not enlarged: one reaching up to y 680 ends
        // at 600 once the height is 600, and still does after the height returns to 720.
        s->safeArea = Rect::Intersect(s->safeArea, Rect(0.f, 0.f, static_cast<float>(w), static_cast<float>(h)));
    } else {
        s->safeArea = Rect(0.f, 0.f, static_cast<float>(w), static_cast<float>(h));
    }
    ++s->version;
}

void Screen::SetSafeArea(Rect area) {
    ScreenState* s = CurrentScreenState();
    if (!s) return;
    s->safeArea = Rect::Intersect(area, Rect(0.f, 0.f, static_cast<float>(s->width), static_cast<float>(s->height)));
    // From now on SetSize trims this area instead of replacing it with the full screen.
    s->safeAreaSet = true;
    ++s->version;
}

void Screen::SetRefreshRate(int hz) {
    // Out-of-range rates are pulled in: 0 becomes 1 and 5000 becomes 1000.
    if (ScreenState* s = CurrentScreenState()) s->refreshRate = std::clamp(hz, 1, 1000);
}

void Screen::SetDpi(float value) {
    // The comparison is false for NaN too, so NaN, zero and negative values all give 96.
    if (ScreenState* s = CurrentScreenState()) s->dpi = value > 0.f ? value : 96.f;
}

} // namespace engine
