/*
 * Shows both sides of a coming fight, its rewards and whether the party may start it, for an enemy
 * point on the map or a PvP rival. Setup resolves the services, clears the old rows and picks
 * SetupMob or SetupPvP; each refreshes the party's figures, builds the cards from hidden templates
 * and ends in FinishSetup. After that the popup reacts to two things: the fight button, which
 * raises an event and closes, and a click on an equipment slot, which opens an item picker. A
 * picked item leads back to the same power and button updates that the setup used.
 */
#include "ui/battle/BattleStartPopup.h"

#include <algorithm>

#include "core/Constants.h"
#include "core/MessageBase.h"
#include "engine/rx/MessageBroker.h"
#include "core/GameContextRoot.h"
#include "core/IGameFactory.h"
#include "core/IUISystem.h"
#include "core/worldui/MapPointOfInterestRewardInfo.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "data/items/ItemInventory.h"
#include "data/items/MobProfile.h"
#include "data/records/AdventureMapData.h"
#include "data/records/BossData.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "map/MapPointOfInterestKinds.h"
#include "map/MapPointOfInterestPvPOpponent.h"
#include "data/items/CharacterProfile.h"
#include "data/saves/PvPData.h"
#include "ui/RewardItemView.h"
#include "ui/ScreenHelpers.h"
#include "ui/character/CharacterBattleInfoView.h"
#include "ui/character/CharacterInfoIconView.h"
#include "ui/character/ItemsPopup.h"

namespace game {

namespace {

// Relies on the declaration order of EquipmentType: whatever lies from Scissors to Bucket, both
// included, counts. A new type put between them becomes a work tool here too.
bool StartPopupIsWorkToolSlot(EquipmentType type) {
    return static_cast<int>(type) >= static_cast<int>(EquipmentType::Scissors) && static_cast<int>(type) <= static_cast<int>(EquipmentType::Bucket);
}

} // namespace

// Each service may be absent and is then null, which is why the methods below test these pointers
// before use.
void BattleStartPopup::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _playerData = services.TryResolve<IPlayerData>();
    _gameData = services.TryResolve<IGameData>();
    _playerLogic = services.TryResolve<IPlayerLogic>();
    _uiSystem = services.TryResolve<IUISystem>();
}

void BattleStartPopup::Setup(const PopupArgs& args) {
    if (args.empty()) return;
    // any_cast needs the exact stored type: the caller must pass an engine::Component*, since a
    // pointer stored as a derived type gives null here and nothing is set up.
    if (const auto* poi = std::any_cast<engine::Component*>(&args[0])) Setup(*poi);
}

// The services come first because both setups read them, and the clearing comes before the rows
// because those are appended. A component of neither kind gets no rows and no fight button update.
void BattleStartPopup::Setup(engine::Component* poi) {
    Inject();
    Clear();
    if (auto* enemy = dynamic_cast<MapPointOfInterestEnemy*>(poi)) SetupMob(*enemy);
    else if (auto* rival = dynamic_cast<MapPointOfInterestPvPOpponent*>(poi)) SetupPvP(*rival);
}

void BattleStartPopup::Clear() {
    for (auto& made : _made) {
        // The references are checked because a row may already have been destroyed by other means.
        if (engine::GameObject* o = made.Get()) scene().Destroy(*o);
    }
    _made.clear();
    _charInfoViews.clear();
}

void BattleStartPopup::SetupCharacters() {
    for (auto& view : _charInfoViews) {
        if (CharacterBattleInfoView* v = view.Get()) scene().Destroy(v->gameObject());
    }
    _charInfoViews.clear();
    if (!_playerData) return;
    for (CharacterData* character : _playerData->Characters()) {
        // A character placed in a healing building cannot join the fight and gets no card.
        if (!character || !character->HealingBuildingId().Value().empty()) continue;
        // CopyListRow needs a list to record the copy in, but this one is dropped: party cards are
        // reached through _charInfoViews, which FitPartyRow and OnItemsSelect walk.
        std::vector<engine::Ref<engine::GameObject>> made;
        CharacterBattleInfoView* view = screens::CopyListRow(_playerCharacterBattleViewTemplate.Get(), made);
        if (!view) continue;
        view->gameObject().SetName("Character_" + character->Id());
        view->Setup(character);
        // Removing before adding keeps the handler attached once, so that one click cannot open
        // two pickers.
        view->OnEquipmentItemClick.Remove(this, &BattleStartPopup::OnEquipmentItemViewClick);
        view->OnEquipmentItemClick.Add(this, &BattleStartPopup::OnEquipmentItemViewClick);
        _charInfoViews.emplace_back(view);
    }
    FitPartyRow();
}

// The party shares one row of the window. More fighters than it holds at full size (the hero
// along, a character bought) are drawn smaller, all alike and closer together, so that every card
// stays inside the window whatever the screen. The row's layout places cards by their unscaled
// size (each shrinks about its centre), so its spacing gives the scaled cards their scaled gap and
// its side padding takes back the half card each end card no longer fills.
void BattleStartPopup::FitPartyRow() {
    CharacterBattleInfoView* templateView = _playerCharacterBattleViewTemplate.Get();
    auto* card = templateView ? dynamic_cast<engine::RectTransform*>(&templateView->transform()) : nullptr;
    auto* row = card ? dynamic_cast<engine::RectTransform*>(card->parent()) : nullptr;
    auto* layout = row ? row->gameObject().GetComponent<engine::HorizontalLayoutGroup>() : nullptr;
    if (!layout) return;
    // The layout's own spacing and padding are read a single time, because the lines below
    // overwrite them. Reading them again on a later call would shrink values that were already
    // shrunk.
    if (!_partyRowRead) {
        _partySpacing = layout->spacing;
        _partyPadding = layout->padding;
        _partyRowRead = true;
    }
    const float count = static_cast<float>(_charInfoViews.size());
    const float width = card->rect().width;
    // For example, 4 cards of 200 with a spacing of 20 need 4 * 200 + 3 * 20 = 860. In a room of
    // 645 the scale becomes 645 / 860 = 0.75. Cards that fit keep a scale of 1, and the test for a
    // positive need avoids dividing by zero when there are no cards.
    const float needed = count * width + std::max(0.f, count - 1.f) * _partySpacing;
    const float room = row->rect().width - _partyPadding.horizontal();
    const float scale = needed > room && needed > 0.f ? room / needed : 1.f;
    for (auto& view : _charInfoViews) {
        if (CharacterBattleInfoView* v = view.Get()) v->transform().SetLocalScale({scale, scale, 1.f});
    }
    // Continuing the example, each card draws 150 of its 200 and leaves 25 free on either side.
    // The spacing becomes 220 * 0.75 - 200 = -35, which with the two free 25s shows a gap of 15,
    // or 20 * 0.75. Cards and gaps then fill 4 * 150 + 3 * 15 = 645, exactly the room. At scale 1
    // these lines restore the original spacing and padding.
    const float unfilled = width * (1.f - scale) / 2.f;
    layout->spacing = (width + _partySpacing) * scale - width;
    layout->padding.left = _partyPadding.left - unfilled;
    layout->padding.right = _partyPadding.right - unfilled;
    // Places the cards with the new spacing right away instead of waiting for a later layout pass.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*row);
}

// Power and hit points are refreshed first, because FinishSetup reads both for the power label and
// for the decision whether the party can fight.
void BattleStartPopup::SetupMob(MapPointOfInterestEnemy& poi) {
    if (_playerLogic) _playerLogic->RecalculateBattlePower();
    if (_playerData) {
        for (CharacterData* character : _playerData->Characters()) {
            if (character) character->ApplyBattleHP();
        }
    }
    SetupCharacters();
    // the boss met before keeps the share of its hit points it was left with
    const BossData* boss = nullptr;
    if (_playerData) {
        for (const BossData& record : _playerData->AdventureMapsData().BossPoi()) {
            // The record belongs to the map point, so it is matched by the point's id and not by
            // the mob's.
            if (record.Id() == poi.Id()) {
                boss = &record;
                break;
            }
        }
    }
    int enemyPower = 0;
    for (const MapPOIInfo& group : poi.Enemies()) {
        const MobProfile* mob = _gameData ? _gameData->GetMob(group.MobInfo) : nullptr;
        if (!mob) continue;
        // A group counts once per member: 3 mobs of power 40 add 120 but share one card with the
        // amount 3. An amount of 0 adds nothing and gets no card.
        enemyPower += mob->BattlePower() * group.Amount;
        if (group.Amount <= 0) continue;
        // The record holds a fraction, not points: 0.25 of a boss with 400 gives 100, shown
        // against the full 400. Other mobs in the same fight start at full.
        const float hp = boss && mob->IsBoss() ? boss->Hp() * static_cast<float>(mob->HP()) : static_cast<float>(mob->HP());
        if (CharacterInfoIconView* view = screens::CopyListRow(_enemyCharacterViewTemplate.Get(), _made)) {
            view->gameObject().SetName("Enemy_" + group.MobInfo);
            view->Setup(mob->Icon(), hp, static_cast<float>(mob->HP()), group.Amount);
        }
    }
    int rewardIndex = 0;
    for (MapPointReward& reward : poi.Rewards()) {
        MapPointOfInterestRewardInfo info;
        info.HardCoins = reward.HardCoins();
        if (!reward.ItemProfileId().empty()) {
            info.ItemProfile = _gameData ? _gameData->GetItemProfile(reward.ItemProfileId()) : nullptr;
            // An item id the design data does not know drops the whole cell.
            if (!info.ItemProfile) continue;
            info.Amount = reward.GetAmount();
        }
        if (RewardItemView* cell = screens::CopyListRow(_rewardTemplate.Get(), _made)) {
            // The index moves on only when a cell was made, so the names run on without gaps past
            // skipped rewards.
            cell->gameObject().SetName("RewardCell_" + std::to_string(rewardIndex++));
            // Only a coin reward shows its number; an item shows its icon without the amount.
            cell->Setup(info, info.ItemProfile == nullptr);
        }
    }
    FinishSetup(!poi.DisableAbandoningBattle(), enemyPower);
}

void BattleStartPopup::SetupPvP(MapPointOfInterestPvPOpponent& poi) {
    if (_playerLogic) _playerLogic->RecalculateBattlePower();
    if (_playerData) {
        for (CharacterData* character : _playerData->Characters()) {
            if (character) character->ApplyBattleHP();
        }
    }
    SetupCharacters();
    const std::shared_ptr<PvPDataOpponent> opponent = poi.Opponent();
    // With no opponent the loop runs over an empty list, so the popup still opens, with the
    // party's side filled in.
    for (const auto& foe : opponent ? opponent->Enemies() : std::vector<std::shared_ptr<PvPDataOpponentEnemy>>{}) {
        const CharacterProfile* profile = nullptr;
        if (_gameData && foe) {
            for (const CharacterProfile* p : _gameData->Characters()) {
                if (p && p->Id() == foe->CharacterId()) profile = p;
            }
        }
        if (!profile) continue;
        if (CharacterInfoIconView* view = screens::CopyListRow(_enemyCharacterViewTemplate.Get(), _made)) {
            view->gameObject().SetName("Enemy_" + profile->Id());
            // A rival's character is shown at full health, so the same value serves as current and
            // maximum.
            view->Setup(profile->IconSprite(), profile->FirstHPValue(), profile->FirstHPValue(), 1);
        }
    }
    int rewardIndex = 0;
    const std::shared_ptr<PvPDataReward> reward = opponent ? opponent->WinReward() : nullptr;
    for (const ItemPtr& item : reward ? reward->Items() : std::vector<ItemPtr>{}) {
        if (!item || !item->ItemProfile()) continue;
        MapPointOfInterestRewardInfo info;
        info.ItemProfile = item->ItemProfile();
        info.Amount = item->Amount();
        if (RewardItemView* cell = screens::CopyListRow(_rewardTemplate.Get(), _made)) {
            cell->gameObject().SetName("RewardCell_" + std::to_string(rewardIndex++));
            cell->Setup(info, false);
        }
    }
    // The power comes from the opponent's own total and not from the cards, so a foe skipped above
    // for want of a profile does not change how it is worked out.
    FinishSetup(true, opponent ? opponent->GetTotalBattlePower() : 0);
}

// What both kinds of fight show once their sides are listed: the fight button, the powers, and
// a party that cannot fight kept as it stands.
void BattleStartPopup::FinishSetup(bool canAbandon, int enemyPower) {
    const bool possible = UpdateButtonStartBattle();
    screens::Show(_cancelFightButton, canAbandon);
    RefreshPlayerPower();
    screens::SetText(_enemyBattlePowerText, std::to_string(enemyPower));
    // This also runs when the party is healthy but unarmed. The current hit points are written to
    // every character before the save is requested, so that the save can include them.
    if (!possible && _playerData && _playerLogic) {
        for (CharacterData* character : _playerData->Characters()) {
            if (character) character->SetAfterBattleHP(character->Hp().Value());
        }
        engine::MessageBroker::Default().Publish(MessageBase::Create(this, SystemMessagesConstants::MSG_NEED_SAVE_NOW));
    }
    // Resets the vertical position only; the horizontal one is passed back unchanged.
    if (engine::ScrollRect* scroll = listScrollRect.Get()) scroll->SetNormalizedPosition({scroll->horizontalNormalizedPosition(), 0.f});
    if (engine::GameObject* enemies = enemiesRoot.Get()) {
        // Turning the root off and on sends the components under it through disabling and enabling
        // again, now with the new rows in place. It ends up active even if it was hidden before.
        enemies->SetActive(false);
        enemies->SetActive(true);
    }
}

// Callers run RecalculateBattlePower first, so that the sum uses current figures.
void BattleStartPopup::RefreshPlayerPower() {
    int power = 0;
    if (_playerData) {
        for (const CharacterData* character : _playerData->Characters()) power += character ? character->BattlePower() : 0;
    }
    screens::SetText(_playerBattlePowerText, std::to_string(power));
}

bool BattleStartPopup::UpdateButtonStartBattle() {
    // Starts from the worst case, so missing player data or an empty party also counts as unable
    // to fight. One character with hit points left and outside a healing building is enough to
    // clear it.
    bool allDown = true;
    if (_playerData) {
        for (const CharacterData* character : _playerData->Characters()) {
            if (character && character->Hp().Value() > 0.f && character->HealingBuildingId().Value().empty()) allDown = false;
        }
    }
    const bool noneArmed = _playerLogic && _playerLogic->CharsNoWeapons(false);
    const bool someUnarmed = _playerLogic && _playerLogic->CharsNoWeapons(true);
    std::string reason;
    // One reason is shown at a time, the most general first: a party with no hit points and no
    // weapons is told about the hit points. Nobody armed is tested ahead of somebody unarmed,
    // since both can hold at once.
    if (allDown) reason = screens::Localized(kCantFightAllZeroHp);
    else if (noneArmed) reason = screens::Localized(kCantFightNoWeapon);
    else if (someUnarmed) reason = screens::Localized(kCantFightSomeoneNoWeapon);
    screens::SetText(_cantFightReasonText, reason);
    screens::Show(_cantFightReasonText, !reason.empty());
    const bool possible = !allDown && !noneArmed && !someUnarmed;
    if (engine::Button* button = _fightButton.Get()) {
        button->SetInteractable(possible);
        // Despite its name, _fightButtonInactiveMaterial is used as a colour, the counterpart of
        // _fightButtonColor.
        if (auto* image = button->gameObject().GetComponent<engine::Image>()) image->SetColor(possible ? _fightButtonColor : _fightButtonInactiveMaterial);
    }
    return possible;
}

void BattleStartPopup::OnFightButton() {
    // Without this check a second press while the popup closes would report the tap and raise the
    // event again.
    if (IsClosing()) return;
    screens::SendTap("battle_fight");
    // Listeners hear of the press before the closing starts.
    _onFightButtonPressed.Invoke();
    OnPressedClosePopup();
}

void BattleStartPopup::OnEquipmentItemViewClick(CharacterData* character, EquipmentType type) {
    if (!character || !_playerData || IsClosing()) return;
    // A work tool slot that is already filled ignores the click. Other slots open the picker even
    // when filled, so their item can be swapped.
    if (StartPopupIsWorkToolSlot(type) && character->Equipment().HasEquipment(type, true)) return;
    const std::vector<ItemPtr> items = _playerData->Inventory().GetEquipmentItemsByType(type);
    if (items.empty()) {
        if (_uiSystem) {
            if (auto* gameFactory = GameContextRoot::Services().TryResolve<IGameFactory>()) {
                gameFactory->CreateInfoPopup(screens::Localized("text-id-hint-you-need-to-craft"));
            }
        }
        return;
    }
    // The picker takes its choices as the argument list itself, one entry for each item.
    PopupArgs args(items.begin(), items.end());
    ItemsPopup* picker = _uiSystem ? _uiSystem->OpenPopup<ItemsPopup>(Constants::ITEMS_POPUP, args) : nullptr;
    if (!picker) return;
    // The callback may run later, so it holds a checked reference to the popup and the character's
    // id instead of raw pointers. The character is looked up again when the item is picked.
    engine::Ref<BattleStartPopup> self(this);
    const std::string characterId = character->Id();
    picker->OnItemSelected
        .Subscribe([self, characterId](ItemPtr item) {
            if (!self || !self->_playerLogic) return;
            self->OnItemsSelect(self->_playerLogic->GetCharacter(characterId), item);
        })
        .AddTo(*this);
}

void BattleStartPopup::OnItemsSelect(CharacterData* character, const ItemPtr& item) {
    const auto* profile = item ? dynamic_cast<const EquipmentItemProfile*>(item->ItemProfile()) : nullptr;
    if (!character || !profile || !_playerLogic) return;
    // When the item is refused nothing has changed, so the cards, power and button stay as they
    // are.
    if (!_playerLogic->EquipItem(character->Id(), item)) return;
    for (auto& view : _charInfoViews) {
        // Only the card of the character who took the item needs filling again.
        if (CharacterBattleInfoView* v = view.Get(); v && v->GetCharacterData() == character) v->Setup(character);
    }
    // The power is recalculated before it is shown. The button is checked last, since a weapon for
    // the last unarmed fighter can make the fight possible.
    _playerLogic->RecalculateBattlePower();
    RefreshPlayerPower();
    UpdateButtonStartBattle();
}

void BattleStartPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_playerCharacterBattleViewTemplate", _playerCharacterBattleViewTemplate);
    f("_enemyCharacterViewTemplate", _enemyCharacterViewTemplate);
    f("_rewardTemplate", _rewardTemplate);
    f("enemiesRoot", enemiesRoot);
    f("listScrollRect", listScrollRect);
    f("_fightButton", _fightButton);
    f("_fightButtonInactiveMaterial", _fightButtonInactiveMaterial);
    f("_fightButtonColor", _fightButtonColor);
    f("_cantFightReasonText", _cantFightReasonText);
    f("_cancelFightButton", _cancelFightButton);
    f("_playerBattlePowerText", _playerBattlePowerText);
    f("_enemyBattlePowerText", _enemyBattlePowerText);
    // Makes the press handler reachable by name, as the fields above are; the string has to match
    // the name a template uses.
    f.Method("OnFightButton", &BattleStartPopup::OnFightButton);
}

} // namespace game
