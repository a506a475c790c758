#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"

namespace engine {
class Component;
class GameObject;
} // namespace engine

namespace game {

class IBattleController;
class IGameStage;
class TileMapData;

// The game's one state: the camp, the adventure map or a battle.
enum class GameState { Location = 0, AdventureMap = 1, Battle = 2, BattlePvP = 3 };
// What the camp focuses on when it opens again, as the map and battle screens leave it.
enum class LocationStartParamT { None = 0, FocusOnWounded = 1, FocusOnBrokenWeapon = 2 };

// Starts the game and switches between its states behind the fader.
class IGameController {
public:
    virtual ~IGameController() = default;

    // events: true when the state opened, false when it closed
    virtual engine::Event<bool>& OnAdventureMapOpened() = 0;
    virtual engine::Event<bool>& OnBattleOpened() = 0;
    virtual engine::Event<bool>& OnLocationOpened() = 0;

    // state
    virtual IGameStage* CurStage() const = 0;
    virtual GameState CurrentState() const = 0;
    virtual GameState PrevState() const = 0;
    virtual LocationStartParamT LocationStartParam() const = 0;
    virtual void SetLocationStartParam(LocationStartParamT value) = 0;
    // The scene object of the adventure map's controller (off while the map is closed).
    virtual engine::GameObject* AdventureMapController() const = 0;

    // switches, each behind the fader; a request while another switch runs is ignored
    // The camp at that location (tiles: the map tiles around the player, for a generated one).
    virtual void OpenLocation(int locationIndex, std::vector<std::shared_ptr<TileMapData>> tilesInRadius) = 0;
    virtual void OpenAdventureMap() = 0;
    // A battle at a map point: an enemy point opens a mob battle, an opponent point a
    // player-versus-player one; any other point opens nothing.
    virtual void OpenBattle(engine::Component* poi) = 0;
    // The mob battle's controller while its object exists.
    virtual IBattleController* Battle() const = 0;

    // The map controller's point events; disposing the token removes the listener. Without a map
    // controller the token is empty.
    using PoiListener = std::function<void(engine::Component*)>;
    [[nodiscard]] virtual engine::Disposable AddInteractedWithPoiListener(PoiListener listener) = 0;
    [[nodiscard]] virtual engine::Disposable AddVisitedPoiListener(PoiListener listener) = 0;
    // On the map: whether taps on it select anything (in the camp and the battles: nothing yet).
    virtual void EnableSelection(bool enableSelection) = 0;
    // In the camp: shows or hides the camp's screen UI, and lets taps select or not (a building
    // being placed hides both).
    virtual void SetUiVisible(bool visible, bool enableSelection) = 0;
};

} // namespace game
