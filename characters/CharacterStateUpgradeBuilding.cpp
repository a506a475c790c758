#include "characters/CharacterStateUpgradeBuilding.h"

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterPropActivator.h"
#include "core/IBuildingProcessPopup.h"
#include "core/IBuildingView.h"
#include "core/IGameFactory.h"
#include "core/popups/BasePopup.h"
#include "data/camp/IBuilding.h"
#include "data/items/ItemEnums.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

void CharacterStateUpgradeBuilding::OnStartState(IStateMachine* machine, const StateArgs& args) {
    CharacterStateBase::OnStartState(machine, args);
    _timePassed = 0.f;
    _building = Arg<IBuildingView*>(args, 0);
    _durationLast = Arg<float>(args, 1);
    if (CharacterAnimationController* animation = Animation()) animation->PlayBuildingAnimation(_durationLast);
    IBuildingView* building = _building.Get();
    if (building) {
        building->SetBuildingProcessView(true, false);
        building->SetBuildingProcessVfxVisible(true);
        // Taken up again (after a pause or a restart) the building may show that level already.
        const int upgradedLevel = Arg<int>(args, 2);
        const auto* shown = dynamic_cast<const IBuilding*>(building);
        if (!shown || upgradedLevel <= 0 || shown->Level() < upgradedLevel) building->Upgrade(false);
    }
    StartWork(_durationLast);
    auto* component = dynamic_cast<engine::Component*>(building);
    IGameFactory* factory = _gameFactory.Get();
    BasePopup* popup = component && factory ? factory->CreateBuildingProcessPopup(component->gameObject()) : nullptr;
    _buildingProcessPopup = popup ? &popup->gameObject() : nullptr;
    // An upgrade has nothing to confirm or cancel: the panel shows only its progress.
    if (auto* panel = popup ? popup->gameObject().GetComponent<IBuildingProcessPopup>() : nullptr) {
        panel->Setup(nullptr, nullptr, nullptr, false);
    }
    if (CharacterPropActivator* props = Props()) props->ActivateEquipment(static_cast<int>(EquipmentType::Hammer));
}

void CharacterStateUpgradeBuilding::OnEndState() {
    CharacterStateBase::OnEndState();
    if (_routine) StopRoutine(_routine);
    // A bubble left by work cut short goes with the state.
    if (engine::GameObject* popup = _buildingProcessPopup.Get()) popup->scene().Destroy(*popup);
    _buildingProcessPopup = nullptr;
    CleanUpLater();
}

} // namespace game
