#pragma once
#include <vector>

#include "data/items/ItemEnums.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class CharacterData;
class CharacterEquipmentItemView;
class CharacterInfoIconView;

// A character's card on the battle start screen and in the results: its face with the hit points
// the last battle left, its weapon and its armour pieces. A tap on a piece is reported with the
// character and the piece's slot.
class CharacterBattleInfoView : public engine::Component {
public:
    engine::Event<CharacterData*, EquipmentType> OnEquipmentItemClick;

    void Setup(CharacterData* data);
    CharacterData* GetCharacterData() const { return _characterData; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void ShowSlot(CharacterEquipmentItemView& slot, EquipmentType type);

    engine::Ref<CharacterInfoIconView> _characterInfoIconView;
    engine::Ref<CharacterEquipmentItemView> _weaponEquipmentItemView;
    std::vector<engine::Ref<CharacterEquipmentItemView>> _armorEquipmentItemViews;
    CharacterData* _characterData = nullptr;
};

} // namespace game
