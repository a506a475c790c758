/*
 * Turns the safe area from pixels into anchor fractions of the screen, at regular intervals. The
 * activated flag is read only at creation, so changing it later neither starts nor stops the
 * calls.
 */
#include "core/worldui/SafeAreaFitter.h"

#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

void SafeAreaFitter::OnCreate() {
    if (activated) CallRepeating("UpdateRect", kFirstUpdateDelay, kUpdatePeriod, [this] { UpdateRect(); });
}

void SafeAreaFitter::UpdateRect() {
    auto* panel = dynamic_cast<engine::RectTransform*>(&transform());
    if (!panel) {
        engine::Log::Error("SafeAreaFitter on '" + gameObject().GetName() + "' needs a UI rectangle");
        return;
    }
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (w <= 0.f || h <= 0.f) return;  // no screen to fit to: keep the last anchors
    const engine::Rect area = engine::Screen::safeArea();
    // On a 1000 by 2000 screen, a safe area from y 100 with height 1800 gives y anchors of 0.05
    // and 0.95.
    panel->SetAnchors({area.x / w, area.y / h}, {(area.x + area.width) / w, (area.y + area.height) / h});
}

void SafeAreaFitter::Reflect(engine::Fields& f) { f("activated", activated); }

} // namespace game
