/*
 * Rotates the object each frame by rotateValues times the frame's duration, so 90 turns 45 degrees
 * in half a second.
 */
#include "core/screen/StartRotator.h"

#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"

namespace game {

void StartRotator::OnUpdate() { transform().Rotate(rotateValues * engine::Time::deltaTime()); }

void StartRotator::Reflect(engine::Fields& f) { f("rotateValues", rotateValues); }

} // namespace game
