/*
 * Keeps one equipment slot in step with a character's equipment and the player's stock. Setup
 * finds the character by id and subscribes to both; equipment changes then lead to SetItem or
 * RemoveItem, while arrivals in the stock can only switch on the available mark of an empty slot.
 * The item held, the bound character and the lock are shared state, and the methods that change
 * them end by refreshing the take-off button. Without Setup the view still shows items given to
 * SetItem, but its take-off button stays hidden.
 */
#include "ui/character/CharacterEquipmentItemView.h"

#include "core/GameContextRoot.h"
#include "core/LocalizationManager.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"

namespace game {

namespace {

using screens::Localized;
using screens::Show;

} // namespace

void CharacterEquipmentItemView::Setup(const std::string& charId) {
    // Player data handed in through SetPlayerData is kept; the services are asked only when there
    // is none.
    if (!_playerData) _playerData = GameContextRoot::Services().Resolve<IPlayerData>();
    _charId = charId;
    SetLocked(_lockedOnStart);
    SetDurability();
    // The old subscriptions end before new ones are made, so a slot moved to another character
    // stops following the previous one and a repeated Setup doesn't handle a change twice.
    _itemAddedSubscription.Dispose();
    _equipmentSubscription.Dispose();
    _characterData = nullptr;
    if (!_playerData) return;
    engine::Ref<CharacterEquipmentItemView> self(this);
    _itemAddedSubscription = _playerData->Inventory().OnItemAdded.Subscribe([self](ItemPtr item) {
        if (self) self->OnItemAdded(item);
    });
    // The first character with this id is taken. If none matches, the slot stays without a
    // character and its take-off button is hidden.
    for (CharacterData* character : _playerData->Characters()) {
        if (!character || character->Id() != charId) continue;
        _characterData = character;
        _equipmentSubscription = character->Equipment().OnEquipmentChange.Subscribe([self](ItemPtr newItem, ItemPtr oldItem) {
            if (self) self->OnEquipmentChanged(newItem, oldItem);
        });
        break;
    }
    // Needed again although SetLocked has already refreshed the button, since that ran before the
    // new character was known.
    ShowTakeOff();
}

bool CharacterEquipmentItemView::IsOfMyType(const IItem& item) const {
    const auto* profile = dynamic_cast<const EquipmentItemProfile*>(item.ItemProfile());
    return profile && profile->EquipmentType() == _equipmentType;
}

void CharacterEquipmentItemView::SetItem(const ItemPtr& equipmentItem, bool, bool changeTexts) {
    if (!equipmentItem) return;
    _equipmentItem = equipmentItem;
    const auto* profile = dynamic_cast<const EquipmentItemProfile*>(equipmentItem->ItemProfile());
    if (!profile) return;
    if (engine::Image* icon = _itemIcon.Get()) {
        // A locked slot keeps its icon hidden even when it is given an item.
        icon->SetEnabled(!IsLocked());
        icon->SetSprite(profile->IconSprite().empty() ? _emptyIconSprite.path : profile->IconSprite().path);
    }
    if (changeTexts) {
        if (engine::Text* name = _itemName.Get()) {
            std::string text = Localized(profile->Name());
            // Level -1 means the piece has no level, so its name stands alone; any other value is
            // formatted into the localized level text and added after a space.
            if (profile->Level() != -1) text += " " + engine::Format(Localized("text-id-craft-level"), profile->Level());
            name->SetText(text);
        }
        if (engine::Text* description = _itemDescription.Get()) description->SetText("");
    }
    if (engine::Image* fill = _durabilityFill.Get()) fill->gameObject().SetActive(true);
    // The mark tells of something to put into an empty slot, so it goes once the slot is filled.
    SetAvailable(false);
    SetDurability();
    ShowTakeOff();
}

// Turns the remaining use into a share of the limit and shows it as text or as a bar. With 30 left
// of 40 the share is 0.75, shown as "75 %" or a bar three quarters full. An empty or locked slot
// is left as it is.
void CharacterEquipmentItemView::SetDurability() {
    const auto* tool = dynamic_cast<const ItemTool*>(_equipmentItem.get());
    const auto* profile = tool ? dynamic_cast<const EquipmentItemProfile*>(tool->ItemProfile()) : nullptr;
    if (!profile || IsLocked()) return;
    // A profile without a durability limit never wears: shown as whole.
    const float durability = profile->MaxUsingLimit() > 0
                                 ? std::clamp(tool->UsingValue() / static_cast<float>(profile->MaxUsingLimit()), 0.f, 1.f)
                                 : 1.f;
    const engine::Color colour = _gradient.Evaluate(durability);
    if (_isDurabilityInText) {
        if (engine::Text* text = _durabilityText.Get()) {
            text->gameObject().SetActive(true);
            // The cast cuts the fraction off: 1 use left of 300 reads "0 %", though the piece
            // doesn't count as broken yet.
            text->SetText(std::to_string(static_cast<int>(durability * 100.f)) + " %");
            text->SetColor(colour);
        }
    } else if (engine::Image* fill = _durabilityFill.Get()) {
        fill->gameObject().SetActive(true);
        fill->SetFillAmount(durability);
        fill->SetColor(colour);
    }
    // An exact comparison works here because the clamp turns zero and anything below it into
    // exactly 0.
    const bool broken = durability == 0.f;
    if (engine::Image* icon = _itemIcon.Get()) icon->SetColor(broken ? _brokenItemColor : engine::Color::white());
    Show(_brokenMark, broken);
}

void CharacterEquipmentItemView::OnEquipmentChanged(const ItemPtr& newItem, const ItemPtr&) {
    if (!_characterData) return;
    // A removal doesn't say which slot it came from, so the equipment is asked whether this slot's
    // own type is now empty; a piece taken off elsewhere leaves this one alone.
    if (!newItem) {
        // Taken off: the slot of that type empties.
        if (_equipmentItem && !_characterData->Equipment().GetEquipment(_equipmentType)) RemoveItem();
        return;
    }
    if (!dynamic_cast<const ItemTool*>(newItem.get()) || !IsOfMyType(*newItem)) return;
    // The piece is read back from the equipment rather than taken from the event, so the slot
    // shows what is worn now.
    ItemPtr current = _characterData->Equipment().GetEquipment(_equipmentType);
    if (dynamic_cast<const ItemTool*>(current.get())) SetItem(current, false, true);
}

// Only an empty, unlocked slot reacts, and only to a tool of its own type. The mark is never
// switched off here; SetItem does that.
void CharacterEquipmentItemView::OnItemAdded(const ItemPtr& item) {
    if (!item || IsLocked() || _equipmentItem) return;
    if (dynamic_cast<const ItemTool*>(item.get()) && IsOfMyType(*item)) SetAvailable(true);
}

void CharacterEquipmentItemView::SetLocked(bool locked) {
    Show(_itemLocker, locked);
    if (engine::Image* icon = _itemIcon.Get()) icon->SetEnabled(!locked);
    if (engine::Text* name = _itemName.Get()) name->SetEnabled(!locked);
    if (engine::Text* description = _itemDescription.Get()) description->SetEnabled(!locked);
    if (engine::Button* button = _button.Get()) button->SetInteractable(!locked);
    ShowTakeOff();
}

// Clears the held item first, since ShowTakeOff at the end reads it. The icon's colour goes back
// to white, or the empty frame would keep the tint of a broken piece.
void CharacterEquipmentItemView::RemoveItem() {
    _equipmentItem = nullptr;
    if (engine::Image* icon = _itemIcon.Get()) {
        icon->SetSprite(_emptyIconSprite.path);
        icon->SetColor(engine::Color::white());
        icon->SetEnabled(!IsLocked());
    }
    if (engine::Image* fill = _durabilityFill.Get()) fill->gameObject().SetActive(false);
    if (engine::Text* text = _durabilityText.Get()) text->gameObject().SetActive(false);
    Show(_brokenMark, false);
    // A slot without a title id keeps the name text it had.
    if (engine::Text* name = _itemName.Get(); name && !_slotTitleId.empty()) name->SetText(Localized(_slotTitleId));
    if (engine::Text* description = _itemDescription.Get()) description->SetText("");
    ShowTakeOff();
}

void CharacterEquipmentItemView::SetAvailable(bool available) { Show(_availableObj, available); }
void CharacterEquipmentItemView::SetHighlightActive(bool active) { Show(_highlight, active); }
void CharacterEquipmentItemView::SetHighlightStatusActive(bool active) { Show(_highlightStatus, active); }

// Either source is enough: a slot locked on start counts as locked whatever its locker object
// shows, and others follow the locker that SetLocked switches.
bool CharacterEquipmentItemView::IsLocked() const {
    const engine::GameObject* locker = _itemLocker.Get();
    return _lockedOnStart || (locker && locker->activeSelf());
}

void CharacterEquipmentItemView::ShowTakeOff() { Show(_takeOffButton, _characterData && _equipmentItem && !IsLocked()); }

// The highlights go out before the event is raised, so a listener that switches them on again has
// the last word. An empty slot reports a null item.
void CharacterEquipmentItemView::OnClicked() {
    SetHighlightActive(false);
    SetHighlightStatusActive(false);
    OnClick.Invoke(_equipmentItem, _equipmentType);
}

// Only raises the request and leaves the item in place; the slot empties when the character's
// equipment reports the removal.
void CharacterEquipmentItemView::OnTakeOffClicked() {
    if (_equipmentItem && !IsLocked()) OnTakeOff.Invoke(_equipmentType);
}

void CharacterEquipmentItemView::OnDestroyed() {
    _itemAddedSubscription.Dispose();
    _equipmentSubscription.Dispose();
}

// Lists the template's fields and button handlers by name; the held item, the character and the
// subscriptions are run-time state and stay out.
void CharacterEquipmentItemView::Reflect(engine::Fields& f) {
    f("_itemIcon", _itemIcon);
    f("_itemLocker", _itemLocker);
    f("_itemName", _itemName);
    f("_itemDescription", _itemDescription);
    f("_durabilityFill", _durabilityFill);
    f("_gradient", _gradient);
    f("_emptyIconSprite", _emptyIconSprite);
    f("_equipmentType", _equipmentType);
    f("_lockedOnStart", _lockedOnStart);
    f("_button", _button);
    f("_highlight", _highlight);
    f("_highlightStatus", _highlightStatus);
    f("_availableObj", _availableObj);
    f("_brokenMark", _brokenMark);
    f("_brokenItemColor", _brokenItemColor);
    f("_durabilityText", _durabilityText);
    f("_isDurabilityInText", _isDurabilityInText);
    f("_takeOffButton", _takeOffButton);
    f("_slotTitleId", _slotTitleId);
    f.Method("OnClicked", &CharacterEquipmentItemView::OnClicked);
    f.Method("OnTakeOffClicked", &CharacterEquipmentItemView::OnTakeOffClicked);
}

} // namespace game
