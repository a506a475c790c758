#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "core/IBuildingView.h"

namespace engine {
class GameObject;
class ParticleSystem;
} // namespace engine

namespace game {

class ICharacterView;

// The working look of one level of a building: an idle and a working object swapped while a
// character crafts there or a patient is healed, a puff of particles at each work stroke, and a
// prop the worker holds meanwhile.
class BuildingAction : public engine::Component, public IBuildingAction {
public:
    // Shows the working or the idle look; the worker (if any) takes or puts down the prop.
    void SetBuildingAction(ICharacterView* character, bool active);
    // One work stroke: the particles start again.
    void DoAction() override;

    void Reflect(engine::Fields& f) override;

private:
    static void Show(engine::GameObject* object, bool show);

    engine::Ref<engine::GameObject> _actionObjectInactive;
    engine::Ref<engine::GameObject> _actionObjectActive;
    engine::Ref<engine::ParticleSystem> _actionParticles;
    bool _syncActiveAndInactiveObjects = true;
    int _characterCraftPropToActivate = -1;   // -1: no prop
};

} // namespace game
