// The characters' energy, food, wounds and healing, and the hero who joins for the castle battle.
#include <algorithm>
#include <array>

#include "core/Constants.h"
#include "core/MessageBase.h"
#include "data/items/CharacterProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/ItemFood.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "data/items/Storage.h"
#include "data/saves/PlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/rx/MessageBroker.h"

namespace game {

// Works on the character records in _characters, which FindCharacter looks up by id; for an
// unknown id it gives null and the changing methods do nothing. Changes to health or healing are
// followed by RecalculateBattlePower, because the battle power depends on who is fit to fight.
// Feeding also takes the food out of the default storage. The castle battle hero is an ordinary
// record in the same list, added with a full set of equipment and later erased together with the
// hero's order actors. Not every method starts a save, so a caller of one that doesn't must see to
// it.
CharacterData* PlayerLogic::GetCharacter(std::string_view id) const { return FindCharacter(id); }

// Wounded here means a health of zero or less, now or after the battle; a character who is merely
// below the maximum is not returned. The first match in list order wins, and null means there is
// none.
CharacterData* PlayerLogic::GetFirstWoundedCharacter() const {
    auto it = std::find_if(_characters.begin(), _characters.end(), [](const std::unique_ptr<CharacterData>& c) {
        return c->Hp().Value() <= 0.f || c->AfterBattleHp() <= 0.f;
    });
    return it == _characters.end() ? nullptr : it->get();
}

namespace {
// A weapon that is a tool worn down to nothing.
const ItemTool* BrokenWeapon(const CharacterData& character) {
    // The cast gives null for an empty hand or a weapon that is no tool, so neither counts as
    // broken here, whereas CharsNoWeapons counts both as unarmed.
    const auto* tool = dynamic_cast<const ItemTool*>(character.Equipment().GetWeaponItem().get());
    return tool && tool->UsingValue() <= 0.f ? tool : nullptr;
}
} // namespace

// With atLeastOne one unarmed character is enough, otherwise all must be. Of three characters with
// one unarmed, the answer is true for atLeastOne and false without it. An empty list gives false
// and true, since zero equals zero.
bool PlayerLogic::CharsNoWeapons(bool atLeastOne) const {
    size_t unarmed = 0;
    for (const auto& character : _characters) {
        const auto* tool = dynamic_cast<const ItemTool*>(character->Equipment().GetWeaponItem().get());
        if (!tool || tool->UsingValue() <= 0.f) ++unarmed;
    }
    return atLeastOne ? unarmed > 0 : unarmed == _characters.size();
}

const CharacterProfile* PlayerLogic::GetCharWithBrokenWeapon(const BattleWeaponItemProfile*& weaponProfile) const {
    weaponProfile = nullptr;
    for (const auto& character : _characters) {
        if (const ItemTool* weapon = BrokenWeapon(*character)) {
            // This can be null although a character is returned, when the worn-out tool's profile
            // is no battle weapon, so callers should check both results.
            weaponProfile = dynamic_cast<const BattleWeaponItemProfile*>(weapon->ItemProfile());
            return character->Profile();
        }
    }
    return nullptr;
}

void PlayerLogic::UpdateCharacterPos(std::string_view id, engine::Vector3 newPos) {
    CharacterData* character = FindCharacter(id);
    if (!character) return;
    character->SetPosition(newPos);
    StartSave();
}

void PlayerLogic::FeedCharacter(std::string_view charId, const std::shared_ptr<ItemFood>& foodItem) {
    CharacterData* character = FindCharacter(charId);
    if (!character || !foodItem) return;
    Storage* storage = _inventory->DefaultStorage();

    // From a stack, one piece is split off and eaten from; a single piece is eaten as it is.
    std::shared_ptr<ItemFood> piece = foodItem;
    const bool split = foodItem->Amount() >= 2;
    if (split) {
        if (storage) storage->RemoveFromStack(foodItem, 1, false, true);
        piece = std::dynamic_pointer_cast<ItemFood>(ItemInventory::CreateItem(*foodItem, foodItem->UsingValue(), _gameData.Get()));
        if (!piece) return;   // logged: the food has no profile
        // The piece needs an id of its own, as ids tell it apart from the stack it came from.
        piece->RenewUniqId();
        // The copy can carry a whole stack's amount, so all but one are taken off: an amount of 4
        // loses 3.
        piece->Remove(piece->Amount() - 1);
    }

    const float room = CharacterData::MAX_CHARACTER_ENERGY - character->Energy().Value();
    // The gain is the smaller of what the piece holds and what the character lacks, rounded down
    // so that it never exceeds the room: with room for 12.5 and a piece worth 40, it is 12. At or
    // above full energy it is 0.
    const int gain = static_cast<int>(std::min(static_cast<float>(piece->UsingValue()), std::max(room, 0.f)));
    piece->UseNow(gain);

    if (split) {
        // Split off the stack, the piece is the player's own: kept even when no slot is free.
        if (piece->UsingValue() > 0) _inventory->GrantItem(piece);
    } else if (piece->UsingValue() <= 0 && storage) {
        // A single piece leaves the storage only once it is used up; a partly eaten one stays
        // there with what is left.
        storage->RemoveFromStack(piece, 1, false, true);
    }
    character->IncrementEnergy(static_cast<float>(gain));
    StartSave();
}

// The value is added with its own sign, so a caller must pass a negative one to drain energy. No
// save is started here.
void PlayerLogic::ActionEnergyDecrement(std::string_view charId, float decEnergy) {
    if (CharacterData* character = FindCharacter(charId)) character->IncrementEnergy(decEnergy);
}

void PlayerLogic::AddEnergy(std::string_view charId, float amount) {
    if (CharacterData* character = FindCharacter(charId)) character->IncrementEnergy(amount);
}

// anyHealingNow is true while any character is below full health, whether or not a healing was
// started. Comparing it with its former value cancels the notification once, on the pass where the
// last character becomes full.
void PlayerLogic::HealingCharactersRecalcHP() {
    const bool wasHealing = anyHealingNow;
    anyHealingNow = false;
    for (const auto& character : _characters) {
        character->RecalcHP();
        anyHealingNow |= character->Hp().Value() < CharacterData::MAX_CHARACTER_HP;
    }
    if (wasHealing && !anyHealingNow) CancelCharacterHealedNotification();
    // A character the tent let go of counts in battle again.
    RecalculateBattlePower();
}

void PlayerLogic::StartHealingCharacter(std::string_view charId, const std::string& buildingId) {
    CharacterData* character = FindCharacter(charId);
    if (!character) return;
    const int seconds = character->StartHealing(buildingId);
    // A new healing replaces the notification of an earlier one, and a time of zero or less leaves
    // that one alone.
    SendCharacterHealedNotification(seconds);
    RecalculateBattlePower();
    StartSave();
}

void PlayerLogic::InstantHealCharacter(std::string_view charId) {
    CharacterData* character = FindCharacter(charId);
    if (!character) return;
    // The whole maximum is added, not just the missing part, so keeping within the limit is left
    // to IncrementHp.
    character->IncrementHp(CharacterData::MAX_CHARACTER_HP);
    CancelCharacterHealedNotification();
    RecalculateBattlePower();
    StartSave();
    engine::MessageBroker::Default().Publish(MessageBase::Create(this, ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI));
}

void PlayerLogic::HealCharacterTo(std::string_view charId, float targetHP) {
    CharacterData* character = FindCharacter(charId);
    if (!character) return;
    // The difference is added, so a target below the present health lowers it: from 80 to 50 adds
    // -30.
    character->IncrementHp(targetHP - character->Hp().Value());
    RecalculateBattlePower();
    StartSave();
    engine::MessageBroker::Default().Publish(MessageBase::Create(this, ConstantMessages::MSG_UI_UPDATE_ADVENTURE_MAP_UI));
}

void PlayerLogic::DoCharacterDamage(std::string_view charId, float damage) {
    CharacterData* character = FindCharacter(charId);
    if (!character) return;
    character->IncrementHp(-damage);
    RecalculateBattlePower();
    StartSave();
}

void PlayerLogic::AddCharacterRizezevuWithFullEquip() {
    const IGameData* design = _gameData.Get();
    const CharacterProfile* profile = design ? design->GetCharacter(Constants::CHARACTER_RIZEZEVU_ID) : nullptr;
    if (!profile) {
        engine::Log::Error("Cannot Rizezevu character profile.");
        return;
    }
    CharacterData* hero = FindCharacter(Constants::CHARACTER_RIZEZEVU_ID);
    // A hero already in the list keeps the record, so calling this twice adds no second one.
    if (!hero) hero = _characters.emplace_back(std::make_unique<CharacterData>(*profile)).get();

    // The hero's full set, each piece new; a slot's old piece is replaced.
    static constexpr std::array<std::string_view, 7> kFullSet = {
        "id-battle-sword-5",         "id-battle-armor-helmet-5", "id-battle-armor-bracers-5", "id-battle-armor-boots-5",
        "id-battle-armor-gloves-5", "id-battle-armor-jacket-5", "id-battle-armor-pants-5",
    };
    for (std::string_view id : kFullSet) {
        const auto* equipment = dynamic_cast<const EquipmentItemProfile*>(design->GetItemProfile(id));
        if (!equipment) {
            engine::Log::Error("The hero's equipment " + std::string(id) + " is not in the design data");
            // A missing piece is logged and skipped; the rest of the set is still put on.
            continue;
        }
        auto piece = std::make_shared<ItemTool>(equipment, 1);
        hero->Equipment().Equip(piece.get(), design);
    }
}

void PlayerLogic::RemoveCharacterRizezevuWithFullEquip() {
    if (!_gameData || !_gameData->GetCharacter(Constants::CHARACTER_RIZEZEVU_ID)) return;
    std::erase_if(_characters, [](const std::unique_ptr<CharacterData>& c) { return c->Id() == Constants::CHARACTER_RIZEZEVU_ID; });
    // The record goes first: an order the hero held then waits for another character instead
    // of keeping a stand-in for a record that is gone.
    if (!_orders) return;
    // The actors are collected first, so that RemoveActor cannot disturb the list while it is
    // being walked.
    std::vector<IOrder2Actor*> heroes;
    for (IOrder2Actor* actor : _orders->Actors()) {
        if (actor && actor->ActorId() == Constants::CHARACTER_RIZEZEVU_ID) heroes.push_back(actor);
    }
    for (IOrder2Actor* actor : heroes) _orders->RemoveActor(actor);
}

void PlayerLogic::RemoveRizezevuIfNotFinishedCastleBattle() {
    // A state of 0 or 1 removes the hero; from 2 on the hero stays.
    if (GetParameterValueInt("AdventureMap_01_StumpAttackingCastleState") < 2) RemoveCharacterRizezevuWithFullEquip();
}

} // namespace game
