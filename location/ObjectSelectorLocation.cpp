#include "location/ObjectSelectorLocation.h"

#include "core/GameContextRoot.h"
#include "core/ICharacterView.h"
#include "core/ISelectable.h"
#include "data/camp/IBuilding.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CustomObjectData.h"
#include "data/records/VanData.h"
#include "data/saves/IPlayerData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "location/ResourceView.h"

namespace game {

namespace {

// The first component of kind T on the object or its nearest ancestor that has one.
template <class T>
T* FindKind(engine::GameObject& obj) {
    return obj.GetComponentInParent<T>();
}

} // namespace

void ObjectSelectorLocation::Inject() {
    // A scene without the composition root (a tool, a test) keeps what it was given.
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (!root || !root->container().IsBound<IPlayerData>()) return;
    _playerData = root->container().Resolve<IPlayerData>();
}

void ObjectSelectorLocation::SetPlayerData(IPlayerData* playerData) { _playerData = playerData; }

void ObjectSelectorLocation::OnActivate() { Inject(); }

void ObjectSelectorLocation::ProcessSelection(engine::GameObject& obj) {
    DeselectCurrentSelection();

    // The first kind found wins; its event comes first, then the selection.
    auto raiseAndSelect = [this](auto* found, auto& event) {
        event.Invoke(found);
        SelectObject(dynamic_cast<ISelectable*>(found));
    };
    if (auto* character = FindKind<ICharacterView>(obj)) {
        raiseAndSelect(character, OnCharacterSelected);
    } else if (auto* resource = FindKind<ResourceView>(obj)) {
        raiseAndSelect(resource, OnResourceSelected);
    } else if (auto* building = FindKind<IBuilding>(obj)) {
        raiseAndSelect(building, OnBuildingSelected);
    } else if (auto* customObject = FindKind<ICustomObjectView>(obj)) {
        IPlayerData* playerData = _playerData.Get();
        const bool repairedVan = customObject->Id() == CustomObjectData::VAN_ID && playerData &&
                                 playerData->VanData().VanIsUnlocked(*playerData);
        raiseAndSelect(customObject, repairedVan ? OnRepairedVanObjectSelected : OnCustomObjectSelected);
    } else {
        OnDeselectedAll.Invoke();
    }
}

} // namespace game
