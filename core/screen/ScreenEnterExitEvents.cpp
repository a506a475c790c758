/*
 * Polls the object's screen position on a repeating call and raises an event only when the answer
 * differs from the stored one.
 */
#include "core/screen/ScreenEnterExitEvents.h"

#include "engine/camera/Camera.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"

namespace game {

void ScreenEnterExitEvents::OnStart() {
    if (!camera) camera = engine::Camera::main();
    // Taken before the scans begin, so an object already on the screen raises no enter event.
    meInScreen = IsOnScreen();
    CallRepeating("EventsScanner", kFirstScan, kScanPeriod, [this] { EventsScanner(); });
}

bool ScreenEnterExitEvents::IsOnScreen() const {
    const engine::Camera* c = camera.Get();
    if (!c) return false;
    const engine::Vector3 p = c->WorldToScreenPoint(transform().position());
    // The far edges are exclusive: at width 1920, x 1919.5 is inside and 1920 is outside.
    return p.x >= 0.f && p.x < static_cast<float>(engine::Screen::width()) && p.y >= 0.f &&
           p.y < static_cast<float>(engine::Screen::height());
}

void ScreenEnterExitEvents::EventsScanner() {
    const bool now = IsOnScreen();
    if (now == meInScreen) return;
    meInScreen = now;
    if (now) OnScreenEnter.Invoke();
    else OnScreenExit.Invoke();
}

void ScreenEnterExitEvents::Reflect(engine::Fields& f) { f("camera", camera); }

} // namespace game
