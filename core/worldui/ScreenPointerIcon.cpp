/*
 * Each late update sets the icon's local z to the negative of the arrow's z angle, so an arrow at
 * 30 degrees gives the icon -30.
 */
#include "core/worldui/ScreenPointerIcon.h"

#include "engine/reflect/Fields.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ScreenPointerIcon::OnCreate() { _rt = dynamic_cast<engine::RectTransform*>(&transform()); }

void ScreenPointerIcon::OnLateUpdate() {
    if (!_rt || !_parent) return;
    const engine::Vector3 own = _rt->eulerAngles();
    const engine::Vector3 arrow = _parent->eulerAngles();
    _rt->SetLocalEulerAngles({own.x, own.y, -arrow.z});
}

void ScreenPointerIcon::Reflect(engine::Fields& f) { f("_parent", _parent); }

} // namespace game
