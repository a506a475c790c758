/*
 * Holds a transform and destroys its game object along with the marker, so Setup must be given an
 * anchor that nothing else needs.
 */
#include "ui/camp/OrderTargetIcon.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace game {

void OrderTargetIcon::Setup(engine::Transform* target_) { target = target_; }

void OrderTargetIcon::OnDestroyed() {
    if (engine::Transform* anchor = target.Get()) scene().Destroy(anchor->gameObject());
}

void OrderTargetIcon::Reflect(engine::Fields& f) { f("target", target); }

} // namespace game
