#pragma once
#include "core/ObjectSelectorBase.h"

namespace game {

class ICharacterView;
class ICustomObjectView;
class IBuilding;
class IPlayerData;
class ResourceView;

// The camp's object selector: a tap picks a character, a resource, a building or a custom object
// (the repaired van apart), raises that kind's event with it and selects it; a tap on anything
// else drops the selection.
class ObjectSelectorLocation : public ObjectSelectorBase {
public:
    // events, each raised before the object is selected
    engine::Event<ICharacterView*> OnCharacterSelected;
    engine::Event<ResourceView*> OnResourceSelected;
    engine::Event<IBuilding*> OnBuildingSelected;
    engine::Event<ICustomObjectView*> OnCustomObjectSelected;
    engine::Event<ICustomObjectView*> OnRepairedVanObjectSelected;
    // The camp's own pair, apart from the base's events of the same names: a tap on nothing of
    // the four kinds raises this OnDeselectedAll (not the base's); dropping the selection raises
    // the base's OnDeselectedSelection only, so this one is never raised.
    engine::Event<> OnDeselectedAll;
    engine::Event<> OnDeselectedSelection;

    // services: injected when the selector becomes active; tests may set their own
    void Inject();
    void SetPlayerData(IPlayerData* playerData);

    // engine
    void OnActivate() override;

protected:
    void ProcessSelection(engine::GameObject& obj) override;

private:
    engine::Ref<IPlayerData> _playerData;
};

} // namespace game
