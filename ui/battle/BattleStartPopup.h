#pragma once
#include <string_view>
#include <vector>

#include "core/IBattleScene.h"
#include "core/popups/BasePopup.h"
#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ScrollRect;
class Text;
} // namespace engine

namespace game {

class CharacterBattleInfoView;
class CharacterData;
class CharacterInfoIconView;
class IGameData;
class IPlayerData;
class IPlayerLogic;
class IUISystem;
class MapPointOfInterestEnemy;
class MapPointOfInterestPvPOpponent;
class RewardItemView;

// Opens on the map when the van reaches an enemy point: the player's fighters with their weapon
// and armour, the foes, the rewards and both sides' battle power. It says why a fight is
// impossible (everybody down, nobody armed, somebody unarmed), lets the player equip a missing
// piece from a slot, and starts the battle with its fight button.
class BattleStartPopup : public BasePopup, public IBattleStartPopup {
public:
    static constexpr std::string_view kCantFightAllZeroHp = "id-start-battle-ui-cant-fight-all-zero-hp";
    static constexpr std::string_view kCantFightNoWeapon = "id-start-battle-ui-cant-fight-dont-have-weapon";
    static constexpr std::string_view kCantFightSomeoneNoWeapon = "id-start-battle-ui-cant-fight-someone-dont-have-weapon";

    // IBattleStartPopup
    void Setup(engine::Component* poi) override;
    engine::Event<>& OnFightButtonPressed() override { return _onFightButtonPressed; }
    // BasePopup: the point as the first argument
    void Setup(const PopupArgs& args) override;

    // buttons and slots
    void OnFightButton();
    void OnEquipmentItemViewClick(CharacterData* character, EquipmentType type);
    void OnItemsSelect(CharacterData* character, const ItemPtr& item);
    // Whether a fight is possible; the button and the reason text follow.
    bool UpdateButtonStartBattle();
    void FinishSetup(bool canAbandon, int enemyPower);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    void SetupMob(MapPointOfInterestEnemy& poi);
    // A rival's camp: its fighters at their full hit points, its storage as the rewards.
    void SetupPvP(MapPointOfInterestPvPOpponent& poi);
    void SetupCharacters();
    void FitPartyRow();
    void RefreshPlayerPower();
    void Clear();

    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IGameData> _gameData;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IUISystem> _uiSystem;
    engine::Event<> _onFightButtonPressed;
    engine::Ref<CharacterBattleInfoView> _playerCharacterBattleViewTemplate;
    engine::Ref<CharacterInfoIconView> _enemyCharacterViewTemplate;
    engine::Ref<RewardItemView> _rewardTemplate;
    engine::Ref<engine::GameObject> enemiesRoot;
    engine::Ref<engine::ScrollRect> listScrollRect;
    engine::Ref<engine::Button> _fightButton;
    engine::Color _fightButtonInactiveMaterial = engine::Color{0.55f, 0.55f, 0.55f, 1.f};
    engine::Color _fightButtonColor = engine::Color{0.3f, 0.6f, 0.3f, 1.f};
    engine::Ref<engine::Text> _cantFightReasonText;
    engine::Ref<engine::GameObject> _cancelFightButton;
    engine::Ref<engine::Text> _playerBattlePowerText;
    engine::Ref<engine::Text> _enemyBattlePowerText;
    std::vector<engine::Ref<CharacterBattleInfoView>> _charInfoViews;
    std::vector<engine::Ref<engine::GameObject>> _made;
    // the party row's spacing and padding as the template sets them, read once
    bool _partyRowRead = false;
    float _partySpacing = 0.f;
    engine::RectOffset _partyPadding;
};

} // namespace game
