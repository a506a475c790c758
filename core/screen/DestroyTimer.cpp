/*
 * Schedules one delayed call at start, which destroys the component's own object when the
 * reflected delay ends.
 */
#include "core/screen/DestroyTimer.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/Scene.h"

namespace game {

void DestroyTimer::OnStart() {
    CallLater("DestroyMeAfterTime", destroyAfter, [this] { scene().Destroy(gameObject()); });
}

void DestroyTimer::Reflect(engine::Fields& f) { f("destroyAfter", destroyAfter); }

} // namespace game
