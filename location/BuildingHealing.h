#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class BasePopup;
class BuildingView;
class CharacterData;
class IGameData;
class IGameFactory;
class IPlayerData;
class IPlayerLogic;

// Makes a building a place where wounded characters heal: while a character's healing building
// is this one, the character is out of sight, a healing bubble follows the building and the
// building shows its working look. When the healing ends the character comes out at the
// building's craft point and takes orders again.
class BuildingHealing : public engine::Component {
public:
    static constexpr double kWatchNewCharactersPeriod = 1.0;

    // Raised by nothing in the camp; kept for those who listen.
    engine::Event<CharacterData*> OnCharacterHealed;

    // A healing bubble is shown.
    bool IsActiveNow() const;
    // A character starts (true) or ends (false) its healing here.
    void ShowHealingIcon(bool showFlag, CharacterData& charData);
    const std::vector<std::string>& CharsInHealing() const { return charsInHealing; }

    // services (the composition root's; tests hand their own)
    void Inject();
    void SetServices(IPlayerData* playerData, IGameData* gameData, IGameFactory* gameFactory, IPlayerLogic* playerLogic);

    // engine
    void OnCreate() override;
    void OnStart() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    // Subscribes to the healing building of every character not yet watched.
    void WatchCharacters();
    void OnHealingBuildingChanged(CharacterData* charData, const std::string& buildingId);

    IPlayerData* _playerData = nullptr;
    IGameData* _gameData = nullptr;
    IGameFactory* _gameFactory = nullptr;
    IPlayerLogic* _playerLogic = nullptr;
    bool _servicesGiven = false;
    engine::Ref<BuildingView> _building;
    std::vector<engine::Disposable> disp;
    // The records whose healing building this one listens to, by id (a character that leaves and
    // joins again is a new record).
    std::vector<std::pair<std::string, const CharacterData*>> _watched;
    engine::Ref<BasePopup> _healingPopup;
    std::vector<std::string> charsInHealing;
};

} // namespace game
