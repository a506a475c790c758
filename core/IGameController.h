#pragma once
#include "engine/rx/Event.h"

namespace game {

class IGameStage;

// The game's one state: the camp, the adventure map or a battle.
enum class GameState { Location = 0, AdventureMap = 1, Battle = 2, BattlePvP = 3 };
// What the camp focuses on when it opens again, as the map and battle screens leave it.
enum class LocationStartParamT { None = 0, FocusOnWounded = 1, FocusOnBrokenWeapon = 2 };

// Starts the game and switches between its states behind the fader. The switching operations
// join with the adventure map and the battles.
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
};

} // namespace game
