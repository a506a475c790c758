/*
 * Builds a stage out of two templates, a 3D scene part and a UI part, and hands back the stage
 * component found on the UI part. GameController calls this at start-up and again whenever a stage
 * finishes. The parents of both parts come from the scene data through Reflect, so they must be
 * read before the first stage is built.
 */
#include "core/GameFactory.h"

#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "core/IUISystem.h"
#include "core/standins/Stage3d.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/RectTransform.h"

namespace game {

void GameFactory::Inject() { uiSystem = GameContextRoot::Services().Resolve<IUISystem>(); }

void GameFactory::Setup(engine::Ref<IGameController> gameController, engine::Ref<IPlayerLogic> playerLogic) {
    _gameController = gameController;
    _playerLogic = playerLogic;
}

IGameStage* GameFactory::CreateGameStage(std::string_view stageName) {
    // A stage named "Camp" needs the templates "Camp_3d" and "Camp_2d".
    const std::string scenePath = std::string(stageName) + std::string(kScenePartSuffix);
    const std::string uiPath = std::string(stageName) + std::string(kUIPartSuffix);
    auto sceneTemplate = engine::Assets::LoadTemplate(scenePath);
    auto uiTemplate = engine::Assets::LoadTemplate(uiPath);
    // Both templates are checked before either is instantiated, so a missing one leaves no
    // half-built stage in the scene. When both are missing, the message names the scene part.
    if (!sceneTemplate || !uiTemplate) {
        engine::Log::Error("Cannot create stage '" + std::string(stageName) + "': no template '" +
                           (sceneTemplate ? uiPath : scenePath) + "'");
        return nullptr;
    }
    engine::GameObject* scenePart = engine::Instantiate(sceneTemplate, _stageRoot3D.Get());
    engine::GameObject* uiPart = engine::Instantiate(uiTemplate, _stageRootUI.Get());
    if (!scenePart || !uiPart) return nullptr;  // logged by Instantiate
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&uiPart->transform())) rect->Stretch();
    uiPart->transform().SetLocalScale({1.f, 1.f, 1.f});

    IGameStage* stage = uiPart->GetComponent<IGameStage>();
    Stage3d* stage3d = scenePart->GetComponent<Stage3d>();
    // The 3D part is handed over before the caller gets the stage, and so before StartStage runs.
    if (stage && stage3d) stage->SetStage3d(stage3d);
    if (!stage) engine::Log::Error("Stage template '" + uiPath + "' has no stage component on its root");
    return stage;
}

void GameFactory::Reflect(engine::Fields& f) {
    f("_stageRoot3D", _stageRoot3D);
    f("_stageRootUI", _stageRootUI);
}

} // namespace game
