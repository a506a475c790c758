// What the characters wear: equipping, tool wear, the tools work needs and the crafted-tool counts.
#include <algorithm>

#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/ItemTool.h"
#include "data/items/Storage.h"
#include "data/saves/PlayerLogic.h"
#include "engine/platform/Log.h"

namespace game {

CharacterData* PlayerLogic::FindCharacter(std::string_view charId) const {
    auto it = std::find_if(_characters.begin(), _characters.end(),
                           [&](const std::unique_ptr<CharacterData>& c) { return c->Id() == charId; });
    return it == _characters.end() ? nullptr : it->get();
}

bool PlayerLogic::EquipItem(std::string_view charId, const ItemPtr& item) {
    CharacterData* character = FindCharacter(charId);
    if (!character || !item) return false;
    const auto* profile = dynamic_cast<const EquipmentItemProfile*>(item->ItemProfile());
    if (!profile) {
        engine::Log::Error("Cannot equip " + item->UniqId() + ": it is no equipment");
        return false;
    }
    // Only a piece the player holds can be put on: one that already left the stock (worn by
    // someone, eaten, sold) or never was in it would otherwise be conjured up.
    // Stacks merge equal pieces under one entry, so the stock is asked for an equal piece.
    const std::vector<ItemPtr> stocked = _inventory->GetItems(profile->Id());
    const auto heldEntry = std::find_if(stocked.begin(), stocked.end(), [&](const ItemPtr& entry) {
        return entry && entry->Amount() >= 1 && entry->Equal(item.get(), true);
    });
    if (heldEntry == stocked.end()) {
        engine::Log::Error("Cannot equip " + item->UniqId() + ": it is not in the storage");
        return false;
    }
    // A piece taken off a stack of equal ones becomes a piece of its own with its own id, as a
    // piece of food split off to be eaten does: worn pieces and the stack they came from must
    // never share an id, which the storage's slots and the saved profile tell pieces apart by.
    ItemPtr worn = item;
    if ((*heldEntry)->Amount() >= 2) {
        worn = ItemInventory::CreateItem(*item, _gameData.Get());   // the same wear
        if (!worn) return false;   // logged: the piece has no profile
        worn->RenewUniqId();
    }
    CharacterEquipment& equipment = character->Equipment();
    // The piece worn until now goes back to the stock, unless it is worn out: then it is simply
    // replaced. It is taken before equipping, which replaces it.
    const EquipmentType type = profile->EquipmentType();
    const ItemPtr old = equipment.HasEquipment(type, true) ? equipment.GetEquipment(type) : nullptr;
    // An item the character cannot wear stays where it is, and so does the worn piece.
    if (!equipment.Equip(worn.get(), _gameData.Get())) return false;   // logged
    // The piece leaves the stock before the old one comes back, so the old one cannot be merged
    // into the stack the piece is taken from and leave the stock with the worn piece's id.
    if (Storage* storage = _inventory->DefaultStorage()) storage->RemoveFromStack(item, 1, false, true);
    if (old) _inventory->GrantItem(old);
    RecalculateBattlePower();
    StartSave();
    return true;
}

ItemPtr PlayerLogic::UnequipItem(std::string_view charId, EquipmentType equipmentType) {
    CharacterData* character = FindCharacter(charId);
    if (!character) return nullptr;
    ItemPtr taken = character->Equipment().Unequip(equipmentType);
    if (!taken) return nullptr;
    // Back into the stock as it was worn (its wear too); never lost for want of a free slot.
    _inventory->GrantItem(taken);
    RecalculateBattlePower();
    StartSave();
    return taken;
}

void PlayerLogic::SetDamageForTool(std::string_view charId, EquipmentType equipmentType, float damageValue) {
    if (equipmentType == EquipmentType::Nothing) return;
    CharacterData* character = FindCharacter(charId);
    if (!character) return;
    if (auto* tool = dynamic_cast<ItemTool*>(character->Equipment().GetEquipment(equipmentType).get())) {
        tool->DamageNow(damageValue);
    }
}

bool PlayerLogic::ExistRequiredTool(EquipmentType equipmentType, const EquipmentItemProfile*& retRequiredTool,
                                    bool toolIsBrokenIsToolNotExist) const {
    retRequiredTool = nullptr;
    for (const auto& character : _characters) {
        if (character->Equipment().HasEquipment(equipmentType, toolIsBrokenIsToolNotExist)) return true;
    }
    if (_inventory->HasEquipment(equipmentType)) return true;
    retRequiredTool = _gameData ? _gameData->GetItemEquipmentProfile(equipmentType) : nullptr;
    return false;
}

void PlayerLogic::IncrementCreatedToolCount(const ItemProfile* createdItemProfile) {
    const auto* equipment = dynamic_cast<const EquipmentItemProfile*>(createdItemProfile);
    if (!equipment || equipment->EquipmentType() == EquipmentType::Nothing) return;
    const size_t index = static_cast<size_t>(equipment->EquipmentType());
    if (_createdToolsCounts.size() < index + 1) _createdToolsCounts.resize(index + 1, 0);
    ++_createdToolsCounts[index];
    StartSave();
}

std::string PlayerLogic::GetCharacterIdFromCharacterItem(std::string_view charItemId) const {
    const auto* profile = _gameData ? dynamic_cast<const ItemProfileCharacter*>(_gameData->GetItemProfile(charItemId)) : nullptr;
    return profile ? profile->CharacterId() : std::string();
}

} // namespace game
