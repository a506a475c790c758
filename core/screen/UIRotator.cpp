/*
 * Turns the element by speed times the frame's duration, so the pace does not depend on frame
 * rate: 30 makes a full turn in 12 seconds.
 */
#include "core/screen/UIRotator.h"

#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UIRotator::OnCreate() { _rect = dynamic_cast<engine::RectTransform*>(&transform()); }

void UIRotator::OnUpdate() {
    if (engine::RectTransform* rect = _rect.Get()) rect->Rotate({0.f, 0.f, speed * engine::Time::deltaTime()});
}

void UIRotator::Reflect(engine::Fields& f) { f("speed", speed); }

} // namespace game
