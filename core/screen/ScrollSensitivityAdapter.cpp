/*
 * Caches the object's ScrollRect at creation and exposes one speed value through reflection,
 * without writing to the scroll view.
 */
#include "core/screen/ScrollSensitivityAdapter.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ScrollRect.h"

namespace game {

void ScrollSensitivityAdapter::OnCreate() { _scrollRect = GetComponent<engine::ScrollRect>(); }

void ScrollSensitivityAdapter::Reflect(engine::Fields& f) { f("scrollSpeedForWeb", scrollSpeedForWeb); }

} // namespace game
