#pragma once

namespace engine {
class Scene;
}

namespace game {

class IDialogueSystem;
class IGameController;
class IGameData;
class IGameFactory;
class IHintSystem;
class IPlayerData;
class IPlayerLogic;
class IUISystem;

// The services the map's objects work with: the composition root's, or a test's.
struct MapServices {
    IUISystem* uiSystem = nullptr;
    IGameData* gameData = nullptr;
    IPlayerData* playerData = nullptr;
    IPlayerLogic* playerLogic = nullptr;
    IGameController* gameController = nullptr;
    IDialogueSystem* dialogueSystem = nullptr;
    IGameFactory* gameFactory = nullptr;
    IHintSystem* hintSystem = nullptr;

    // Fills in what the scene's composition root binds; a scene without one (a test, a tool)
    // keeps what it was given.
    void Inject(engine::Scene& scene);
};

} // namespace game
