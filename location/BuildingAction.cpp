/*
 * Switches a building level between its idle and working objects and passes the same switch on to
 * the prop of the character at work. SetBuildingAction copes with a missing object, character or
 * prop. DoAction stands apart: it restarts the particles, and Reflect also registers it by name.
 */
#include "location/BuildingAction.h"

#include "characters/CharacterPropActivator.h"
#include "core/ICharacterView.h"
#include "engine/reflect/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

void BuildingAction::Reflect(engine::Fields& f) {
    f("_actionObjectInactive", _actionObjectInactive);
    f("_actionObjectActive", _actionObjectActive);
    f("_actionParticles", _actionParticles);
    f("_syncActiveAndInactiveObjects", _syncActiveAndInactiveObjects);
    f("_characterCraftPropToActivate", _characterCraftPropToActivate);
    f.Method("DoAction", &BuildingAction::DoAction);
}

void BuildingAction::Show(engine::GameObject* object, bool show) {
    if (object) object->SetActive(show);
}

void BuildingAction::SetBuildingAction(ICharacterView* character, bool active) {
    engine::GameObject* idle = _actionObjectInactive.Get();
    engine::GameObject* working = _actionObjectActive.Get();
    Show(idle, !active);
    Show(working, active);
    if (idle && working && _syncActiveAndInactiveObjects) {
        // The look that appears stands exactly where the other stood.
        engine::GameObject* shown = active ? working : idle;
        // With active true, the working object takes the idle one's local position and rotation.
        // Local values line up when both hang under the same parent.
        engine::GameObject* hidden = active ? idle : working;
        shown->transform().SetLocalPosition(hidden->transform().localPosition());
        shown->transform().SetLocalRotation(hidden->transform().localRotation());
    }
    // The objects are already switched by now, so a building without a prop or a worker still
    // changes its look.
    if (_characterCraftPropToActivate == -1 || !character) return;
    // Casts across from the view interface to the component behind it, whose children can be
    // searched. A view that is no component gives null, and no prop is touched.
    auto* component = dynamic_cast<engine::Component*>(character);
    CharacterPropActivator* props = component ? component->GetComponentInChildren<CharacterPropActivator>(true) : nullptr;
    if (!props) return;
    if (active) props->ActivateCraftingProp(_characterCraftPropToActivate);
    else props->DeactivateCraftingProp(_characterCraftPropToActivate);
}

void BuildingAction::DoAction() {
    engine::ParticleSystem* particles = _actionParticles.Get();
    if (!particles) return;
    particles->Stop();
    particles->Play();
}

} // namespace game
