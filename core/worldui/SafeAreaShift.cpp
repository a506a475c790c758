/*
 * Sets the panel's height once, at creation, so a later change of the safe area is not followed.
 */
#include "core/worldui/SafeAreaShift.h"

#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

void SafeAreaShift::OnCreate() {
    auto* panel = dynamic_cast<engine::RectTransform*>(&transform());
    if (!panel) {
        engine::Log::Error("SafeAreaShift on '" + gameObject().GetName() + "' needs a UI rectangle");
        return;
    }
    const engine::Rect area = engine::Screen::safeArea();
    // The area's y counts from the bottom: screen height 2000, y 60 and area height 1850 leave 90,
    // which makes the default panel height 170.
    const float unsafeTop = static_cast<float>(engine::Screen::height()) - area.y - area.height;
    panel->SetHeight(_topShiftY + unsafeTop);
}

void SafeAreaShift::Reflect(engine::Fields& f) { f("_topShiftY", _topShiftY); }

} // namespace game
