// Short tutorials around the camp characters: equip an item, heal in the medical tent, feed. Each
// points at the character or building to tap, then lights the next control of each popup opened.
#include "characters/CharacterView.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IGameStage.h"
#include "core/IUISystem.h"
#include "core/popups/BasePopup.h"
#include "core/popups/TabView.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IItem.h"
#include "data/items/ItemProfile.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "location/BuildingView.h"
#include "location/Stage3d.h"
#include "story/hints/HintSystem.h"
#include "ui/camp/BuildingInteractionPopup.h"
#include "ui/character/CharacterEquipmentItemView.h"
#include "ui/character/CharacterItemFoodView.h"
#include "ui/character/CharacterPopup.h"
#include "ui/character/CharacterSelectionPopup.h"
#include "ui/character/ItemsFoodPopup.h"
#include "ui/character/ItemsPopup.h"
#include "ui/character/MedicalTentPopup.h"

namespace game {
namespace {

// Runs the camp tutorials as chains of steps: a hint points at a character or building, keeps its
// settings in members, and hands AwaitPopup a handler that lights the next control in the popup
// that opens. A handler may register the following step itself, so the chain moves on only as the
// player taps. The settings, such as _callback, _showDim and _equipmentItemProfile, are shared by
// the chains and read when a handler runs, not when the hint starts. Popups and views needed by a
// later step are kept in references that are tested before use, since the player can close them in
// between.
constexpr const char* kTent = "id-building-tent";

// The saved record's id comes first, the view's own id only when no record is attached. The result
// is a reference, so it is meant for immediate comparison.
const std::string& CharacterIdOf(const CharacterView& view) {
    const CharacterData* data = view.Data();
    return data ? data->Id() : view.Id();
}

// Compares profile ids, so a different item in the same slot does not count as wearing this one. A
// view without data counts as wearing nothing.
bool Wears(const CharacterView& view, const EquipmentItemProfile& item) {
    const CharacterData* data = view.Data();
    if (!data) return false;
    ItemPtr worn = data->Equipment().GetEquipment(item.EquipmentType());
    return worn && worn->ItemProfile() && worn->ItemProfile()->Id() == item.Id();
}

// On a click of `obj`'s button (or its first child button), once.
void OnceOnClick(engine::GameObject& obj, engine::Object* owner, std::function<void()> action) {
    // The object's own button wins over one found among its children. With neither, nothing is
    // hooked and the action is dropped.
    auto* button = obj.GetComponent<engine::Button>();
    if (!button) button = obj.GetComponentInChildren<engine::Button>();
    if (!button) return;
    // Lighting the same object twice would otherwise run the action twice on one click. This
    // removes whatever the same owner had hooked on the button, not just listeners added here.
    button->onClick.RemoveListeners(owner);
    engine::Ref<engine::Button> ref(button);
    button->onClick.AddListener(owner, [ref, owner, action = std::move(action)] {
        if (ref) ref->onClick.RemoveListeners(owner);
        action();
    });
}

} // namespace

// Reads the scene afresh on each call, in the order the hierarchy gives, and yields an empty list
// when there is no 3D stage or characters' root. Callers can therefore loop without a check of
// their own.
std::vector<CharacterView*> HintSystem::CampCharacters() const {
    Stage3d* part = CurrentStage3d();
    engine::Transform* root = part ? part->CharactersRoot() : nullptr;
    return root ? root->gameObject().GetComponentsInChildren<CharacterView>() : std::vector<CharacterView*>{};
}

CharacterView* HintSystem::CampCharacter(const std::string& characterId) const {
    for (CharacterView* c : CampCharacters()) {
        if (CharacterIdOf(*c) == characterId) return c;
    }
    return nullptr;
}

// Matches by the address of the view, so a card open for somebody else is passed over and the hint
// takes its normal route through a tap.
CharacterPopup* HintSystem::OpenCharacterPopupOf(const CharacterView& character) const {
    if (!_uiSystem) return nullptr;
    for (BasePopup* popup : _uiSystem->GetOpenedPopups()) {
        auto* card = dynamic_cast<CharacterPopup*>(popup);
        if (card && card->GetCharacterView() == &character) return card;
    }
    return nullptr;
}

// ---- equip

void HintSystem::ShowCharacterEquipHint(const EquipmentItemProfile* item, bool dim, std::function<void()> /*callback*/,
                                        bool clearOtherPointers) {
    // The only caller passes no callback, and the tutorial has no single end to call it at.
    if (!item) return;
    // The first character not yet wearing the item is chosen. If the first of three wears it and
    // the other two do not, the second is pointed at; if all wear it, no hint appears.
    CharacterView* target = nullptr;
    for (CharacterView* c : CampCharacters()) {
        if (!Wears(*c, *item)) {
            target = c;
            break;
        }
    }
    if (!target) return;
    _equipmentItemProfile = item;
    _showDim = dim;
    _callback = nullptr;
    _clearOtherPointers = clearOtherPointers;
    // With the card already open there is no opening left to wait for, so the step that would
    // follow it runs directly.
    if (CharacterPopup* open = OpenCharacterPopupOf(*target)) {
        OnEquipHintPopup(*open);
        return;
    }
    PointAt(*target);
    _highlightExactItem = true;
    AwaitEquipPopup();
}

void HintSystem::ShowCharacterEquipHint(const EquipmentItemProfile* item, const std::string& characterId, bool dim,
                                        bool highlightExactItem, std::function<void()> callback, bool clearOtherPointers) {
    if (!item) return;
    CharacterView* target = CampCharacter(characterId);
    // An unknown id returns before any member is written, leaving the settings of an earlier hint
    // as they were.
    if (!target) return;
    if (CharacterPopup* open = OpenCharacterPopupOf(*target)) {
        // The card is up already: straight to the slot, and no callback (nothing was tapped).
        ClearAllHintPointers();
        _equipmentItemProfile = item;
        _showDim = dim;
        _callback = nullptr;
        OnEquipHintPopup(*open);
        return;
    }
    PointAt(*target);
    // These must be in place before the popup opens: the handler captures only this and takes the
    // item, the dim and the callback from the members.
    _equipmentItemProfile = item;
    _showDim = dim;
    _highlightExactItem = highlightExactItem;
    _callback = std::move(callback);
    _clearOtherPointers = clearOtherPointers;
    AwaitEquipPopup();
}

void HintSystem::AwaitEquipPopup() {
    // Both overloads meet here. The handler answers false for a popup that is not a character
    // card, and true once the card has been passed on.
    AwaitPopup(_equipStep, [this](engine::GameObject& popup) {
        auto* card = popup.GetComponent<CharacterPopup>();
        if (!card) return false;
        OnEquipHintPopup(*card);
        return true;
    });
}

void HintSystem::OnEquipHintPopup(CharacterPopup& card) {
    // Kept beyond this call, because the tab's click, the slot and the final closing all come back
    // to the same card.
    _characterPopup = &card;
    if (_clearOtherPointers) ClearAllHintPointers();
    if (!_equipmentItemProfile) return;
    const int tab = card.GetTabForEquipmentType(_equipmentItemProfile);
    const auto& tabs = card.TabInfos();
    TabView* tabView = tab >= 0 && static_cast<size_t>(tab) < tabs.size() ? tabs[static_cast<size_t>(tab)].tabView.Get() : nullptr;
    engine::Button* tabButton = tabView ? tabView->Button() : nullptr;
    // An index outside the list, such as -1, or 3 with three tabs, leaves no tab button. Then, as
    // when the right page is already in front, the tab step is skipped and the slot lights at
    // once.
    if (tab == card.CurTabIndex() || !tabButton) {
        HighlightItemSlot();
        return;
    }
    // The slot is on another page: its tab lights first, and the slot once the player taps it.
    _tabIndex = tab;
    card.HighlightTabButton(tab, true);
    // Showing the hint again on the same tab would otherwise stack a second listener and light the
    // slot twice.
    tabButton->onClick.RemoveListeners(this);
    engine::Ref<engine::Button> buttonRef(tabButton);
    tabButton->onClick.AddListener(this, [this, buttonRef] { OnSelectHighlightedTab(buttonRef.Get()); });
    if (_showDim) ActivateHintDimButton(&tabButton->gameObject(), true);
}

// Undoes the tab step before starting the next: the dim, the listener and the tab's light go,
// using the index remembered in _tabIndex, and then the slot is lit.
void HintSystem::OnSelectHighlightedTab(engine::Button* tabButton) {
    if (!tabButton) return;
    if (_showDim) ActivateHintDimButton(&tabButton->gameObject(), false);
    tabButton->onClick.RemoveListeners(this);
    if (CharacterPopup* card = _characterPopup.Get()) card->HighlightTabButton(_tabIndex, false);
    HighlightItemSlot();
}

void HintSystem::HighlightItemSlot() {
    CharacterPopup* card = _characterPopup.Get();
    if (!card || !_equipmentItemProfile) return;
    // Lighting the slot brings its tab to the front as well.
    CharacterEquipmentItemView* slot =
        card->HighlightEquipmentItemView(_equipmentItemProfile->EquipmentType(), false, _highlightExactItem);
    _itemView = slot;
    // The tap on the slot is followed further only with the dim on. Without it, or when the card
    // gave no slot, the chain stops at the callback below.
    if (_showDim && slot) {
        ActivateHintDim(&slot->gameObject(), true, true);
        AwaitPopup(_equipItemsStep, [this](engine::GameObject& next) {
            // The slot was tapped: whatever opened, the slot drops below the dim.
            if (CharacterEquipmentItemView* view = _itemView.Get()) ActivateHintDim(&view->gameObject(), false, false);
            auto* picker = next.GetComponent<ItemsPopup>();
            // Stays null both when some other popup opened and when the picker has no entry to
            // light for the item; both cases then go to the branch that fades the dim.
            CharacterEquipmentItemView* entry = picker ? picker->HighlightItemView(_equipmentItemProfile) : nullptr;
            if (entry) {
                ActivateHintDim(&entry->gameObject(), true, false);
                engine::Ref<CharacterEquipmentItemView> entryRef(entry);
                engine::Ref<ItemsPopup> pickerRef(picker);
                // Picking the item completes the tutorial: the entry drops below the dim, then the
                // picker closes, then the character card. Each is tested first, as any of them may
                // be gone by the click.
                OnceOnClick(entry->gameObject(), this, [this, entryRef, pickerRef] {
                    if (entryRef) ActivateHintDim(&entryRef->gameObject(), false, true);
                    if (pickerRef) pickerRef->OnPressedClosePopup();
                    if (CharacterPopup* open = _characterPopup.Get()) open->OnPressedClosePopup();
                });
            } else if (_hintDim && _hintDim->gameObject().activeSelf()) {
                // Nothing to raise in what opened: the dim would only stand in the way.
                FadeDimOut();
            }
            return true;
        });
    }
    // Runs as soon as the slot has been handled, while the player has still to tap it and choose
    // an item. It does not report that anything was equipped.
    if (_callback) _callback();
}

// Opens the card itself instead of pointing at a character and waiting for a tap. It lights the
// slot and registers no further step, dim or callback.
void HintSystem::ShowEquipmentSlotOfFirstCharacter(const EquipmentItemProfile& item) {
    std::vector<CharacterView*> characters = CampCharacters();
    if (characters.empty() || !_gameFactory) return;
    auto* card = dynamic_cast<CharacterPopup*>(_gameFactory->CreateCharacterPopup(*characters.front()));
    if (card) card->HighlightEquipmentItemView(item.EquipmentType(), false, true);
}

// ---- heal

void HintSystem::ShowHealHint(BuildingView* building, const std::string& characterId, bool dim, std::function<void()> callback) {
    if (!building) return;
    PointAt(*building);
    _showDim = dim;
    _callback = std::move(callback);
    _healCharacterSelectionId = characterId;
    AwaitPopup(_healStep, [this](engine::GameObject& popup) {
        auto* tent = popup.GetComponent<MedicalTentPopup>();
        if (!tent) return false;
        engine::RectTransform* add = tent->SetAddHighlightActive(true);
        // Remembered for the next step, which has to lower this button again after another popup
        // has opened over it.
        _addButton = add ? &add->gameObject() : nullptr;
        if (_showDim && add) {
            ActivateHintDim(_addButton.Get(), true, true);
            AwaitPopup(_healCharactersStep, [this](engine::GameObject& next) {
                // Lowered whatever opened, so the add button does not stay raised above the dim.
                if (engine::GameObject* button = _addButton.Get()) ActivateHintDim(button, false, false);
                if (auto* selection = next.GetComponent<CharacterSelectionPopup>()) {
                    // An empty id means that the caller has no particular character in mind, and
                    // the first entry is lit.
                    CharacterSelectionItemView* entry = _healCharacterSelectionId.empty()
                                                            ? selection->HighlightFirstItem()
                                                            : selection->HighlightItemWithCharacter(_healCharacterSelectionId);
                    // The id serves one selection only; cleared here, it cannot steer a later one.
                    _healCharacterSelectionId.clear();
                    if (entry) {
                        ActivateHintDim(&entry->gameObject(), true, false);
                        engine::Ref<CharacterSelectionItemView> entryRef(entry);
                        OnceOnClick(entry->gameObject(), this, [this, entryRef] {
                            if (entryRef) ActivateHintDim(&entryRef->gameObject(), false, true);
                        });
                    }
                }
                return true;
            });
        }
        // Fires once the tent's popup is up, without waiting for a character to be chosen.
        if (_callback) _callback();
        return true;
    });
}

void HintSystem::ShowCharacterHealHintByBuilding(CharacterView* /*character*/, std::function<void()> callback) {
    // The chain is the same whichever character waits: the tent's bubble, then its popup.
    const BuildingData* tentData = nullptr;
    if (_playerData) {
        for (BuildingData* b : _playerData->Buildings()) {
            if (b && b->TypeId() == kTent) {
                tentData = b;
                break;
            }
        }
    }
    BuildingView* tent = nullptr;
    if (tentData) {
        // Two searches are needed: the saved records tell which building is a tent by its type id,
        // and the view in the scene is then found by that record's own id.
        for (BuildingView* view : scene().FindAll<BuildingView>()) {
            if (view->Id() == tentData->Id()) {
                tent = view;
                break;
            }
        }
    }
    // With no tent to point at, the callback runs at once, so a caller waiting for it can go on.
    if (!tent) {
        if (callback) callback();
        return;
    }
    AddHintPointer(*tent);
    _buildingProfile = tent->BuildingProfile();
    _callback = std::move(callback);
    AwaitPopup(_healByBuildingStep, [this](engine::GameObject& popup) {
        auto* bubble = popup.GetComponent<BuildingInteractionPopup>();
        if (!bubble) return false;
        IBuilding* building = bubble->MyBuilding();
        const BuildingProfile* profile = building ? building->BuildingProfile() : nullptr;
        if (!profile || profile->Id() != kTent) return true;  // another building: the tutorial ends here
        bubble->HighlightCraftButton(true);
        // Registered from inside the first handler, so the tent's popup is awaited only after its
        // bubble has opened and its button is lit.
        AwaitPopup(_healByBuildingStep2, [this](engine::GameObject& next) {
            auto* tentPopup = next.GetComponent<MedicalTentPopup>();
            if (!tentPopup) return false;
            tentPopup->SetAddHighlightActive(true);
            if (_callback) _callback();
            return true;
        });
        return true;
    });
}

// ---- feed

void HintSystem::ShowFeedHint(const std::string& characterId, bool dim, std::function<void()> callback) {
    CharacterView* target = CampCharacter(characterId);
    if (!target) return;
    PointAt(*target);
    _callback = std::move(callback);
    _showDim = dim;
    AwaitPopup(_feedStep, [this](engine::GameObject& popup) {
        auto* card = popup.GetComponent<CharacterPopup>();
        if (!card) return false;
        engine::GameObject* feed = card->HighlightFeedButton(true);
        if (_showDim && feed) ActivateHintDimButton(feed, true);
        if (_callback) _callback();
        // The flag is shared with the other hints, so it is put back once this chain has used it.
        _showDim = false;
        return true;
    });
}

// Works on a food picker that is already open rather than waiting for one. False means that no
// picker is open or that it holds no food, and the callback then runs at once.
bool HintSystem::ShowFeedingFirstItemHint(bool dim, std::function<void()> callback) {
    ItemsFoodPopup* picker = nullptr;
    if (_uiSystem) {
        for (BasePopup* popup : _uiSystem->GetOpenedPopups()) {
            if ((picker = dynamic_cast<ItemsFoodPopup*>(popup))) break;
        }
    }
    engine::Transform* root = picker ? picker->RootForItems() : nullptr;
    std::vector<CharacterItemFoodView*> foods =
        root ? root->gameObject().GetComponentsInChildren<CharacterItemFoodView>() : std::vector<CharacterItemFoodView*>{};
    if (foods.empty()) {
        if (callback) callback();
        return false;
    }
    if (dim) ActivateHintDimButton(&foods.front()->gameObject(), true);
    foods.front()->SetHighlightActive(true);
    return true;
}

} // namespace game
