/*
 * Runs the start-up sequence as one coroutine: it resolves the services, loads the game data,
 * advances the progress over two frames and finally hands the controller and itself to the
 * factory.
 */
#include "core/standins/StandInPlayerLogic.h"

#include "core/GameContextRoot.h"
#include "core/GameController.h"
#include "core/GameLoadingOperation.h"
#include "core/IGameFactory.h"
#include "data/items/IGameData.h"
#include "engine/scene/Scene.h"

namespace game {

engine::Task<engine::Result<void>> StandInPlayerLogic::Setup(std::shared_ptr<GameLoadingOperation> loadingOperation) {
    const engine::Container& services = GameContextRoot::Services();
    engine::Ref<IGameFactory> gameFactory = services.Resolve<IGameFactory>();
    engine::Ref<IGameData> gameData = services.Resolve<IGameData>();
    _setupProcess = true;
    loadingOperation->SetProgress(0.5f);
    engine::Ref<GameController> gameController = scene().FindFirst<GameController>(true);
    // Without a data service the load is skipped and setup goes on; a failed load returns its
    // error before the factory is set up.
    if (gameData) {
        engine::Result<void> loaded = co_await gameData->Load();
        if (!loaded) co_return loaded;
    }
    loadingOperation->SetProgress(0.75f);
    // A frame for each of the profile's steps, as a real load and replay take their time.
    co_await engine::NextFrame();
    loadingOperation->SetProgress(0.85f);
    co_await engine::NextFrame();
    loadingOperation->SetProgress(0.89f);
    // Cleared before the factory's Setup, so anything that call reaches sees SetupProcessingNow as
    // false.
    _setupProcess = false;
    if (gameFactory) gameFactory->Setup(engine::Ref<IGameController>(gameController.Get()), engine::Ref<IPlayerLogic>(this));
    co_return engine::Result<void>::Ok();
}

void StandInPlayerLogic::UpdateAfterChangingStage(engine::Ref<IGameStage> /*stage*/) {}

} // namespace game
