/*
 * Fills a character's card from its record and passes on taps on its equipment slots. Setup gives
 * the portrait and hit points to the icon view, then takes each slot through the same order: bind
 * it to the character, show or empty it, wire its click. The click handler reads the stored
 * character at the moment of the tap, so it reports the one the last Setup was given.
 */
#include "ui/character/CharacterBattleInfoView.h"

#include "data/items/CharacterProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/ItemTool.h"
#include "data/records/CharacterData.h"
#include "engine/reflect/Fields.h"
#include "ui/character/CharacterEquipmentItemView.h"
#include "ui/character/CharacterInfoIconView.h"

namespace game {

void CharacterBattleInfoView::Setup(CharacterData* data) {
    // Stored before the null check: a null replaces the character that taps report, while the card
    // keeps showing what it showed before.
    _characterData = data;
    if (!data) return;
    const CharacterProfile* profile = data->Profile();
    if (CharacterInfoIconView* icon = _characterInfoIconView.Get()) {
        icon->Setup(profile ? profile->IconSprite() : engine::SpriteRef(), data->AfterBattleHp(), CharacterData::MAX_CHARACTER_HP, 0);
    }
    if (CharacterEquipmentItemView* weapon = _weaponEquipmentItemView.Get()) {
        // Binding comes before the item, because it applies the starting lock and finds the
        // character, and SetItem reads both for the icon and the take-off button.
        weapon->Setup(data->Id());
        ItemPtr worn = data->Equipment().GetWeaponItem();
        // A slot set up again after its piece came off shows it empty, not the old piece.
        if (dynamic_cast<const ItemTool*>(worn.get())) weapon->SetItem(worn, false, true);
        else weapon->RemoveItem();
        ShowSlot(*weapon, weapon->GetEquipmentType());
    }
    for (const auto& ref : _armorEquipmentItemViews) {
        CharacterEquipmentItemView* slot = ref.Get();
        if (!slot) continue;
        slot->Setup(data->Id());
        ItemPtr worn = data->Equipment().GetEquipment(slot->GetEquipmentType());
        if (dynamic_cast<const ItemTool*>(worn.get())) slot->SetItem(worn, false, true);
        else slot->RemoveItem();
        ShowSlot(*slot, slot->GetEquipmentType());
    }
}

void CharacterBattleInfoView::ShowSlot(CharacterEquipmentItemView& slot, EquipmentType) {
    // Without this, each further Setup would add one more handler and a single tap would be
    // reported several times.
    slot.OnClick.Clear();
    engine::Ref<CharacterBattleInfoView> self(this);
    slot.OnClick
        .Subscribe([self](ItemPtr, EquipmentType type) {
            if (self) self->OnEquipmentItemClick.Invoke(self->_characterData, type);
        })
        .AddTo(*this);
}

void CharacterBattleInfoView::Reflect(engine::Fields& f) {
    f("_characterInfoIconView", _characterInfoIconView);
    f("_weaponEquipmentItemView", _weaponEquipmentItemView);
    f("_armorEquipmentItemViews", _armorEquipmentItemViews);
}

} // namespace game
