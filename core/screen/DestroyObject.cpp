/*
 * Destroys a linked object on request, then clears the link so that a repeated call finds no
 * target.
 */
#include "core/screen/DestroyObject.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

void DestroyObject::OnDo() {
    if (engine::GameObject* t = target.Get()) scene().Destroy(*t);
    target.Reset();
}

void DestroyObject::Reflect(engine::Fields& f) {
    f("target", target);
    f.Method("OnDo", &DestroyObject::OnDo);
}

} // namespace game
