// The camp's characters as the actors of the work orders: made at the camp's set-up, registered
// with the scheduler, and taken out of it when they go.
#include <algorithm>

#include "core/ICharacterView.h"
#include "core/IGameFactory.h"
#include "core/IGameStage.h"
#include "core/camera/CameraController2.h"
#include "data/items/CharacterProfile.h"
#include "data/items/IGameData.h"
#include "data/records/CharacterData.h"
#include "data/saves/PlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace game {

void PlayerLogic::SpawnCharacterView(CharacterData& record, const CharacterProfile& profile) {
    // Without a factory (tools, tests) the record keeps its spawn point until the camp is built.
    if (!gameFactory) return;
    engine::GameObject* view = gameFactory->CreateCharacter(record, profile, this, _gameData.Get());
    if (!view) return;
    record.ApplyDataFrom(view->transform().position());
    for (IOrder2Actor* actor : view->GetComponents<IOrder2Actor>()) AddActor(actor, false);
}

void PlayerLogic::CreateCharacterObjects(IGameStage* stage) {
    if (!gameFactory) return;
    const IGameData* design = _gameData.Get();
    for (const auto& record : _characters) {
        const CharacterProfile* profile = record->Profile();
        if (!profile && design) profile = design->GetCharacter(record->Id());
        if (!profile) {
            engine::Log::Error("The character " + record->Id() + " has no profile in the design data; it stays out of the camp");
            continue;
        }
        gameFactory->CreateCharacter(*record, *profile, this, _gameData.Get());
    }
    CameraController2* rig = stage ? stage->GetCameraController() : nullptr;
    if (!rig) return;
    for (ICharacterView* view : scene().FindAll<ICharacterView>()) {
        if (auto* component = dynamic_cast<engine::Component*>(view)) {
            rig->SetCameraPosition(component->transform().position(), true);
            return;
        }
    }
}

void PlayerLogic::RemoveActor(IOrder2Actor* actor) {
    if (_orders) _orders->RemoveActor(actor);
}

} // namespace game
