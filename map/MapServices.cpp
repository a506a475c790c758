/*
 * Copies service pointers from the container of the scene's GameContextRoot into the struct, one
 * by one.
 */
#include "map/MapServices.h"

#include "core/GameContextRoot.h"
#include "core/IDialogueSystem.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IUISystem.h"
#include "data/hints/IHintSystem.h"
#include "data/items/IGameData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/reflect/Container.h"
#include "engine/scene/Scene.h"

namespace game {

namespace {
template <class T> void ResolveInto(const engine::Container& services, T*& out) {
    // An unbound service leaves its pointer as it was, so a value given earlier through
    // SetServices survives a container that binds only some of them; a bound one replaces it.
    // Inject can therefore be called repeatedly.
    if (services.IsBound<T>()) out = services.Resolve<T>();
}
} // namespace

void MapServices::Inject(engine::Scene& scene) {
    GameContextRoot* root = scene.FindFirst<GameContextRoot>(true);
    if (!root) return;
    const engine::Container& services = root->container();
    ResolveInto(services, uiSystem);
    ResolveInto(services, gameData);
    ResolveInto(services, playerData);
    ResolveInto(services, playerLogic);
    ResolveInto(services, gameController);
    ResolveInto(services, dialogueSystem);
    ResolveInto(services, gameFactory);
    ResolveInto(services, hintSystem);
}

} // namespace game
