#pragma once
#include "characters/CharacterStateBuildBuilding.h"

namespace game {

// Raising a building by a level: the next level shows at once under its construction site, and
// the state keeps its own progress bubble over the building while the character works.
class CharacterStateUpgradeBuilding : public CharacterStateBuildBuilding {
public:
    // args: (building view, the stage's remaining seconds, the level it shows while raised)
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;
    void OnEndState() override;

protected:
    engine::GameObject* ProgressPopup() const override { return _buildingProcessPopup.Get(); }
    // The upgrade's level is the order's to keep; the building only leaves its site.
    void OnWorkDone(IBuildingView&) override {}

private:
    engine::Ref<engine::GameObject> _buildingProcessPopup;
};

} // namespace game
