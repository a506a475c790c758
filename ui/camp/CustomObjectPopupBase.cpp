/*
 * Finds the object named by the first popup argument and hangs the bubble over its transform, then
 * runs the base set-up at the custom objects' size. std::any_cast matches the stored pointer type
 * exactly, so each accepted face has its own test.
 */
#include "ui/camp/CustomObjectPopupBase.h"

#include <any>

#include "engine/scene/Transform.h"
#include "location/CustomObjectBase.h"

namespace game {

void CustomObjectPopupBase::Setup(const PopupArgs& args) {
    engine::Transform* objTr = nullptr;
    if (!args.empty()) {
        // The object, by whichever of its faces the caller holds.
        engine::Component* object = nullptr;
        if (auto* const* given = std::any_cast<ICustomObject*>(&args[0])) object = dynamic_cast<engine::Component*>(*given);
        if (auto* const* given = std::any_cast<ICustomObjectView*>(&args[0])) object = dynamic_cast<engine::Component*>(*given);
        if (auto* const* given = std::any_cast<CustomObjectBase*>(&args[0])) object = *given;
        if (object) objTr = &object->transform();
    }
    // Called with null too, so an earlier target is replaced.
    SetObjTr(objTr);
    ObjectInteractionPopup::Setup(kCustomObjectSize);
}

} // namespace game
