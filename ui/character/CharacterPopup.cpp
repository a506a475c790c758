/*
 * Fills the card of one camp character, turns its taps into calls on the player logic and redraws
 * what changed. Setup binds the character, services, slots and camera once; later methods look the
 * record up again through CharacterId(), so the bound view is the state they share. A tap on a
 * slot opens a picker of matching stock or, with none, a hint; the picked item comes back through
 * OnItemsSelect, which equips it and refreshes the slots and battle power. Feeding takes a similar
 * route with food, a recipe hint and the energy bar. Destroying the card releases the camera.
 */
#include "ui/character/CharacterPopup.h"

#include <algorithm>
#include <cmath>

#include "characters/CharacterView.h"
#include "core/CommonEvent.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IGameStage.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "core/camera/CameraController2.h"
#include "core/popups/TabView.h"
#include "data/hints/IHintSystem.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/FoodItemProfile.h"
#include "data/items/ItemFood.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemTool.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "location/BuildingHealing.h"
#include "location/BuildingView.h"
#include "ui/ScreenHelpers.h"
#include "ui/character/CharacterEquipmentItemView.h"
#include "ui/character/ItemsFoodPopup.h"
#include "ui/character/ItemsPopup.h"
#include "ui/character/MedicalTentPopup.h"

namespace game {

namespace {

// The tool test below is a range check, so it relies on the tool values standing together at the
// start of the enum, with this one last.
constexpr EquipmentType kLastToolType = EquipmentType::Bucket;

using screens::Localized;
using screens::Show;

// True from value 0 up to and including kLastToolType; a negative value such as -1 fails the first
// half and the type right after Bucket fails the second.
bool IsToolType(EquipmentType type) {
    return static_cast<int>(type) >= 0 && static_cast<int>(type) <= static_cast<int>(kLastToolType);
}

} // namespace

// The strings are the keys used in a template and differ from the member names, so a member can be
// renamed here but a key cannot without changing the templates.
void CharacterTabInfo::Reflect(engine::Fields& f) {
    f("TabView", tabView);
    f("TabGroup", tabGroup);
    f("ItemViews", itemViews);
}

// Fills only the pointers that are still null, so a service set earlier is kept. The hint system
// and the game controller are resolved only when bound and may stay null, which is why their users
// test them first.
void CharacterPopup::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    if (!_playerData) _playerData = services.Resolve<IPlayerData>();
    if (!_playerLogic) _playerLogic = services.Resolve<IPlayerLogic>();
    if (!_uiSystem) _uiSystem = services.Resolve<IUISystem>();
    if (!_hintSystem && services.IsBound<IHintSystem>()) _hintSystem = services.Resolve<IHintSystem>();
    if (!_gameController && services.IsBound<IGameController>()) _gameController = services.Resolve<IGameController>();
    if (!_gameFactory) _gameFactory = services.Resolve<IGameFactory>();
}

// Gives an empty string once the view is gone. Callers pass the result to GetCharacter and return
// when no record comes back, so the lookup is their test for a lost character.
std::string CharacterPopup::CharacterId() const {
    const CharacterView* view = _characterView.Get();
    return view ? view->Id() : std::string();
}

// --- set-up ------------------------------------------------------------------------------------

void CharacterPopup::Setup(ICharacterView* character) {
    // The listeners and camera focus below must be set up once only; a repeated call leaves the
    // card as it is.
    if (_setUp) return;
    Inject();
    // A null character and one of another class both give null here and end in the same error
    // branch below.
    auto* view = dynamic_cast<CharacterView*>(character);
    // Stored before anything is drawn, because RefreshBattlePower and UpdateCharacterInfoUi find
    // their record through this reference.
    _characterView = view;
    const CharacterData* data = view && _playerLogic ? _playerLogic->GetCharacter(view->Id()) : nullptr;
    if (!view || !data) {
        // Every caller passes a character of the profile; one without a record shows nothing
        // rather than another character's card.
        engine::Log::Error("The character card was opened for a character the profile does not have: '" +
                           (character ? character->Id() : std::string()) + "'; it is closed");
        // Leaves before _setUp is set and before any slot is wired, so a rejected character does
        // not count as a finished set-up.
        OnPressedClosePopup();
        return;
    }
    // A record without a profile only skips the portrait, name and silhouette; the slots and bars
    // are still filled.
    if (const CharacterProfile* profile = data->Profile()) {
        if (engine::Image* icon = _characterIcon.Get()) icon->SetSprite(profile->IconSprite().path);
        if (engine::Text* name = _characterNameText.Get()) name->SetText(Localized(profile->NameTextId()));
        if (engine::Image* silhouette = _battleEquipmentSilhouetteImage.Get()) {
            silhouette->SetSprite(profile->BattleEquipmentSilhouetteSprite().path);
        }
    }
    RefreshBattlePower();

    const CharacterEquipment& equipment = data->Equipment();
    ItemInventory* inventory = _playerData ? &_playerData->Inventory() : nullptr;
    engine::Ref<CharacterPopup> self(this);
    for (size_t index = 0; index < _tabInfos.size(); ++index) {
        CharacterTabInfo& tab = _tabInfos[index];
        if (TabView* tabView = tab.tabView.Get(); tabView && tabView->Button()) {
            const int tabIndex = static_cast<int>(index);
            // The lambda holds a Ref and its own copy of the index: the Ref tells it whether the
            // card still exists, and the copy keeps each button tied to its page after the loop
            // has moved on.
            tabView->Button()->onClick.AddListener(this, std::function<void()>([self, tabIndex] {
                if (self) self->ShowTab(tabIndex);
            }));
        }
        for (const auto& slotRef : tab.itemViews) {
            CharacterEquipmentItemView* slot = slotRef.Get();
            if (!slot) continue;
            // The slot gets its character first; the item, lock and stock checks that follow are
            // made on a slot that already knows whom it belongs to.
            slot->Setup(view->Id());
            ItemPtr worn = equipment.GetEquipment(slot->GetEquipmentType());
            if (dynamic_cast<const ItemTool*>(worn.get())) {
                slot->SetItem(worn, false, true);
            } else {
                slot->RemoveItem();
                // The available mark means that the stock holds something for this empty slot. A
                // locked slot is left unmarked even when the stock has a matching piece.
                if (inventory && inventory->HasEquipment(slot->GetEquipmentType()) && !slot->IsLocked()) slot->SetAvailable(true);
            }
            // Earlier subscribers are dropped first, so one tap leads to one call of this card's
            // handler. The same is done for OnTakeOff.
            slot->OnClick.Clear();
            slot->OnClick
                .Subscribe([self](ItemPtr item, EquipmentType type) {
                    if (self) self->OnEquipmentItemViewClick(item, type);
                })
                .AddTo(*this);
            slot->OnTakeOff.Clear();
            slot->OnTakeOff
                .Subscribe([self](EquipmentType type) {
                    if (self) self->OnTakeOff(type);
                })
                .AddTo(*this);
        }
    }
    UpdateCharacterInfoUi();
    // _curTabIndex starts at -1, so this first call passes the equality test in ShowTab and really
    // sets the visibility of every page.
    ShowTab(0);

    if (_gameController) {
        if (IGameStage* stage = _gameController->CurStage()) {
            // Turns the camera to the character for as long as the card exists; OnDestroyed undoes
            // it.
            if (CameraController2* rig = stage->GetCameraController()) rig->SetFocusOnObject(&view->transform(), true);
        }
    }
    // Only an energy of exactly 0 lights the bar and the feed button; 0.5 lights neither, although
    // the text would read 0.
    if (data->Energy().Value() == 0.f) {
        Show(_highlightEnergyBar, true);
        Show(_feedButtonHighlightStatus, true);
    }
    if (data->Hp().Value() == 0.f) Show(_highlightHpBar, true);
    // Comes after ShowTab(0), because the highlight may switch to the page of the missing piece
    // and the opening page would otherwise cover it again.
    if (view->NoEquipmentType() != EquipmentType::Nothing) HighlightEquipmentItemView(view->NoEquipmentType(), true, true);
    _setUp = true;
}

void CharacterPopup::UpdateCharacterInfoUi() {
    // Reads the record afresh on each call, so it can be used both for the first drawing and after
    // feeding.
    const CharacterData* data = _playerLogic ? _playerLogic->GetCharacter(CharacterId()) : nullptr;
    if (!data) return;
    // Characters have no levels of their own yet: the line reads level 1 and the bar stays at
    // the bottom of its range.
    if (engine::Text* level = _characterLevelText.Get()) level->SetText(engine::Format(Localized("text-id-craft-level"), 1));
    if (engine::Image* levelFill = _characterLeveBarFill.Get()) levelFill->SetFillAmount(_characterLevelBarFillMin);
    const float hp = data->Hp().Value();
    const float energy = data->Energy().Value();
    if (engine::Text* text = _characterHpText.Get()) {
        // The casts drop the fraction while the bar keeps it: 45.7 hit points read as 45, but the
        // fill is worked out from 45.7. The energy line does the same.
        text->SetText(engine::Format("{0}/{1}", static_cast<int>(hp), static_cast<int>(CharacterData::MAX_CHARACTER_HP)));
    }
    if (engine::Image* fill = _characterHpBarFill.Get()) fill->SetFillAmount(hp / CharacterData::MAX_CHARACTER_HP);
    if (engine::Text* text = _characterEnergyText.Get()) {
        text->SetText(engine::Format("{0}/{1}", static_cast<int>(energy), static_cast<int>(CharacterData::MAX_CHARACTER_ENERGY)));
    }
    if (engine::Image* fill = _characterEnergyBarFill.Get()) fill->SetFillAmount(energy / CharacterData::MAX_CHARACTER_ENERGY);
}

void CharacterPopup::RefreshBattlePower() {
    const CharacterData* data = _playerLogic ? _playerLogic->GetCharacter(CharacterId()) : nullptr;
    // Called after set-up and after each successful change of equipment; without a text element or
    // a record the old number stays.
    if (engine::Text* power = _charBattlePowerText.Get(); power && data) power->SetText(std::to_string(data->BattlePower()));
}

// --- pages -------------------------------------------------------------------------------------

void CharacterPopup::ShowTab(int index) {
    // Choosing the open page again does nothing and sends no event.
    if (index == _curTabIndex) return;
    CommonEvent::SendEvent("UITap", {"button_name", "page_tab", "tap_index", index});
    // Walks all the pages, not just the old and the new one, so exactly the page with this index
    // ends up shown, whatever state the template left them in.
    for (size_t i = 0; i < _tabInfos.size(); ++i) {
        const bool chosen = static_cast<int>(i) == index;
        if (TabView* tab = _tabInfos[i].tabView.Get()) tab->SetActive(chosen);
        if (engine::CanvasGroup* page = _tabInfos[i].tabGroup.Get()) {
            // A page is hidden by transparency and its object stays active. Alpha alone would
            // leave an invisible page lying over the chosen one and catching its taps, so raycasts
            // and interaction are switched along with it.
            page->SetAlpha(chosen ? 1.f : 0.f);
            page->blocksRaycasts = chosen;
            page->interactable = chosen;
        }
    }
    _curTabIndex = index;
}

// Gives the first page with a slot of the profile's type. A null profile and a type without a slot
// also give 0, so the result alone does not tell a caller that the slot exists.
int CharacterPopup::GetTabForEquipmentType(const EquipmentItemProfile* profile) const {
    if (!profile) return 0;
    for (size_t i = 0; i < _tabInfos.size(); ++i) {
        for (const auto& slot : _tabInfos[i].itemViews) {
            if (slot && slot->GetEquipmentType() == profile->EquipmentType()) return static_cast<int>(i);
        }
    }
    return 0;
}

// --- highlights --------------------------------------------------------------------------------

CharacterEquipmentItemView* CharacterPopup::HighlightEquipmentItemView(EquipmentType equipmentType, bool statusHighlight,
                                                                        bool highlightExactItem) {
    // Opens the page holding the slot of this type, lights the slot if asked, and returns it, or
    // null when no page has one.
    CharacterEquipmentItemView* found = nullptr;
    int foundTab = 0;
    for (size_t i = 0; i < _tabInfos.size(); ++i) {
        for (const auto& slotRef : _tabInfos[i].itemViews) {
            CharacterEquipmentItemView* slot = slotRef.Get();
            if (!slot || slot->GetEquipmentType() != equipmentType) continue;
            found = slot;
            foundTab = static_cast<int>(i);
            // Leaves only the inner loop, so the remaining pages are still searched. If pages 0
            // and 2 both had a slot of this type, the one on page 2 would be returned.
            break;
        }
    }
    // With no match foundTab is still 0, so the card goes to its first page.
    ShowTab(foundTab);
    // There are two separate marks. The plain highlight goes on whatever the slot holds; the
    // status highlight goes only on an empty slot, as it points at a missing piece.
    if (found && highlightExactItem) {
        if (!statusHighlight) found->SetHighlightActive(true);
        else if (!found->EquipmentItem()) found->SetHighlightStatusActive(true);
    }
    return found;
}

void CharacterPopup::HighlightStatusEnergyBar(bool active) { Show(_highlightEnergyBar, active); }
void CharacterPopup::HighlightStatusFeedButton(bool active) { Show(_feedButtonHighlightStatus, active); }
void CharacterPopup::HighlightStatusHpBar(bool active) { Show(_highlightHpBar, active); }

// The button is returned when switching the light off too, and is null if the reference is empty.
engine::GameObject* CharacterPopup::HighlightFeedButton(bool active) {
    Show(_feedButtonHighlight, active);
    return _feedButton.Get();
}

void CharacterPopup::HighlightTabButton(int tabIndex, bool light) {
    // The sign is tested before the cast to size_t, where -1 would turn into a huge index.
    if (tabIndex < 0 || tabIndex >= static_cast<int>(_tabInfos.size())) return;
    if (TabView* tab = _tabInfos[static_cast<size_t>(tabIndex)].tabView.Get()) tab->HighlightActive(light);
}

// --- equipment ---------------------------------------------------------------------------------

void CharacterPopup::OnEquipmentItemViewClick(const ItemPtr&, EquipmentType equipmentType) {
    // A card that is closing ignores taps, so no picker is opened on its behalf.
    if (IsClosing()) return;
    CommonEvent::SendEvent("UITap", {"button_name", "equipment_item", "equipment_type", std::string(engine::EnumName(equipmentType))});
    const CharacterData* data = _playerLogic ? _playerLogic->GetCharacter(CharacterId()) : nullptr;
    if (!data || !_playerData) return;
    // A working tool stays on: the slot opens the picker only when the tool is missing or worn out.
    if (IsToolType(equipmentType) && data->Equipment().HasEquipment(equipmentType, true)) return;
    const std::vector<ItemPtr> items = _playerData->Inventory().GetEquipmentItemsByType(equipmentType);
    if (!items.empty()) {
        // The picker receives the matching items themselves as its arguments, and the item it
        // hands back is passed on to OnItemsSelect.
        PopupArgs args(items.begin(), items.end());
        ItemsPopup* picker = _uiSystem ? _uiSystem->OpenPopup<ItemsPopup>(Constants::ITEMS_POPUP, args) : nullptr;
        if (!picker) return;
        // The handler runs later, when the player chooses, and the card may be gone by then; the
        // Ref shows that, where a bare this would not.
        engine::Ref<CharacterPopup> self(this);
        picker->OnItemSelected
            .Subscribe([self](ItemPtr item) {
                if (self) self->OnItemsSelect(item);
            })
            .AddTo(*this);
        return;
    }
    if (!_hintSystem) return;
    engine::Ref<CharacterPopup> self(this);
    _hintSystem->ShowNoItemHint(equipmentType, [self](int choice) {
        // The player chose to craft or gather it: the card makes way.
        if (self && choice == 0) self->OnPressedClosePopup();
    }, CharacterId());
}

void CharacterPopup::OnItemsSelect(const ItemPtr& item) {
    // A null item or one without an equipment profile ends here, before the logic is asked to
    // equip it.
    const auto* profile = item ? dynamic_cast<const EquipmentItemProfile*>(item->ItemProfile()) : nullptr;
    if (!profile || !_playerLogic) return;
    // The slots change only when the piece really went on: a refused piece stays in the storage
    // and the slot keeps showing what the character wears.
    if (!_playerLogic->EquipItem(CharacterId(), item)) return;
    RefreshSlotsOfType(profile->EquipmentType());
    RefreshBattlePower();
}

void CharacterPopup::OnTakeOff(EquipmentType equipmentType) {
    if (IsClosing() || !_playerLogic) return;
    CommonEvent::SendEvent("UITap", {"button_name", "equipment_take_off", "equipment_type", std::string(engine::EnumName(equipmentType))});
    // As with equipping, a refused change leaves the slots and the battle power untouched.
    if (!_playerLogic->UnequipItem(CharacterId(), equipmentType)) return;
    RefreshSlotsOfType(equipmentType);
    RefreshBattlePower();
}

void CharacterPopup::RefreshSlotsOfType(EquipmentType equipmentType) {
    const CharacterData* data = _playerLogic ? _playerLogic->GetCharacter(CharacterId()) : nullptr;
    if (!data) return;
    ItemPtr worn = data->Equipment().GetEquipment(equipmentType);
    // Asked after the equip or take-off has gone through, so it reflects the stock as it is now
    // and not as it was at the tap.
    const bool inStock = _playerData && _playerData->Inventory().HasEquipment(equipmentType);
    for (CharacterTabInfo& tab : _tabInfos) {
        for (const auto& slotRef : tab.itemViews) {
            CharacterEquipmentItemView* slot = slotRef.Get();
            if (!slot || slot->GetEquipmentType() != equipmentType || slot->IsLocked()) continue;
            if (worn) {
                slot->SetItem(worn, false, true);
                // Setup may have marked this slot while it was empty; a filled slot must lose the
                // mark, since it tells the player that an empty slot can be filled.
                slot->SetAvailable(false);
                slot->SetDurability();
            } else {
                slot->RemoveItem();
                slot->SetAvailable(inStock);
            }
        }
    }
}

// --- feeding -----------------------------------------------------------------------------------

void CharacterPopup::OnFeedButton() {
    // With food in the stock this opens the food picker; without any it falls through to the
    // recipe hint at the end.
    if (IsClosing()) return;
    CommonEvent::SendEvent("UITap", {"button_name", "feed_button"});
    if (!_playerData) return;
    const std::vector<ItemPtr> food = _playerData->Inventory().GetAllClassItems(Constants::ITEM_CLASS_FOOD);
    if (!food.empty()) {
        PopupArgs args(food.begin(), food.end());
        ItemsFoodPopup* picker = _uiSystem ? _uiSystem->OpenPopup<ItemsFoodPopup>(Constants::ITEMS_FOOD_POPUP, args) : nullptr;
        if (!picker) return;
        engine::Ref<CharacterPopup> self(this);
        picker->OnItemSelected
            .Subscribe([self](ItemPtr item) {
                if (self) self->OnItemFoodSelect(item);
            })
            .AddTo(*this);
        // The highlights go out only once the picker is really open; if it could not be opened,
        // the return above leaves them lit.
        Show(_feedButtonHighlight, false);
        Show(_feedButtonHighlightStatus, false);
        Show(_highlightEnergyBar, false);
        return;
    }
    FeedFromRecipeHint();
}

void CharacterPopup::FeedFromRecipeHint() {
    const CraftRecipe* lastFoodRecipe = nullptr;
    // _playerData is used without a test, so call this only after checking it, as OnFeedButton
    // does.
    for (const BuildingData* building : _playerData->Buildings()) {
        const BuildingProfile* profile = building ? building->Profile() : nullptr;
        if (!profile) continue;
        // Only recipes for the building's present level are asked for, so the hint does not come
        // from a level the camp has yet to reach.
        for (const CraftRecipe* recipe : profile->GetCraftRecipesForBuildingLevel(building->Level(), false)) {
            const std::vector<ItemPtr> made = recipe ? recipe->ResultingItems() : std::vector<ItemPtr>{};
            // A recipe counts as food by its first result alone. If one building gives soup and a
            // later one gives bread, the bread recipe overwrites the soup and is the one offered.
            if (!made.empty() && made.front() && dynamic_cast<const FoodItemProfile*>(made.front()->ItemProfile())) {
                lastFoodRecipe = recipe;   // the last one found is offered
            }
        }
    }
    if (!lastFoodRecipe) {
        if (_gameFactory) _gameFactory->CreateInfoPopup(Localized("text-id-info-you-do-not-have-food-recipes"));
        return;
    }
    if (!_hintSystem) return;
    engine::Ref<CharacterPopup> self(this);
    // A recipe is kept only after its first result was found present and non-null, so front() is
    // not tested again here.
    const ItemProfile* dish = lastFoodRecipe->ResultingItems().front()->ItemProfile();
    _hintSystem->ShowNoItemHint(dish, [self](int choice) {
        // Bought: the new dish is eaten at once.
        if (!self || choice != 1 || !self->_playerData) return;
        // The stock is read again because it held no food when the button was pressed; that is
        // also why taking the first entry is enough to find the new dish.
        const std::vector<ItemPtr> food = self->_playerData->Inventory().GetAllClassItems(Constants::ITEM_CLASS_FOOD);
        if (!food.empty()) self->OnItemFoodSelect(food.front());
    }, std::string());
}

void CharacterPopup::OnItemFoodSelect(const ItemPtr& item) {
    const CharacterData* data = _playerLogic ? _playerLogic->GetCharacter(CharacterId()) : nullptr;
    auto food = std::dynamic_pointer_cast<ItemFood>(item);
    // Nothing is eaten at full energy, and an item that is not food is ignored, so neither case
    // uses up the item or raises OnFeeded.
    if (!data || !food || data->Energy().Value() >= CharacterData::MAX_CHARACTER_ENERGY) return;
    _playerLogic->FeedCharacter(CharacterId(), food);
    // The bars are redrawn before OnFeeded is raised, so its listeners find the card already
    // showing the new energy.
    UpdateCharacterInfoUi();
    if (CharacterView* view = _characterView.Get()) view->Feed();
    OnFeeded.Invoke();
}

// --- the hit-point bar -------------------------------------------------------------------------

void CharacterPopup::OnHpBarClicked() {
    if (IsClosing()) return;
    Show(_highlightEnergyBar, false);
    // Taken before the card closes, because the hint is shown afterwards and needs the character,
    // not the card.
    engine::Ref<CharacterView> view(_characterView.Get());
    OnPressedClosePopup();
    // The healing hint knows the way: the tent with its add button lit, building one where the
    // camp has none, or healing at once for coins.
    if (_hintSystem && view) _hintSystem->ShowCharacterHealHint(view.Get(), nullptr);
}

// Undoes the focus set in Setup. The stage is fetched again instead of being remembered, since the
// current one may have changed or be gone.
void CharacterPopup::OnDestroyed() {
    if (_gameController) {
        if (IGameStage* stage = _gameController->CurStage()) {
            if (CameraController2* rig = stage->GetCameraController()) rig->UnfocusObjects(false);
        }
    }
}

void CharacterPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_characterIcon", _characterIcon);
    f("_characterNameText", _characterNameText);
    f("_characterLevelText", _characterLevelText);
    // The key is part of the template's contract, so its spelling has to stay the same here and
    // there.
    f("_characterLeveBarFill", _characterLeveBarFill);
    f("_characterHpText", _characterHpText);
    f("_characterHpBarFill", _characterHpBarFill);
    f("_characterEnergyText", _characterEnergyText);
    f("_characterEnergyBarFill", _characterEnergyBarFill);
    f("_characterLevelBarFillMin", _characterLevelBarFillMin);
    f("_characterLevelBarFillMax", _characterLevelBarFillMax);
    f("_tabInfos", _tabInfos);
    f("_highlightHpBar", _highlightHpBar);
    f("_highlightEnergyBar", _highlightEnergyBar);
    f("_feedButtonHighlight", _feedButtonHighlight);
    f("_feedButtonHighlightStatus", _feedButtonHighlightStatus);
    f("_feedButton", _feedButton);
    f("_battleEquipmentSilhouetteImage", _battleEquipmentSilhouetteImage);
    f("_charBattlePowerText", _charBattlePowerText);
    // The buttons reach these two handlers by name, so renaming a handler does not change the
    // string it is bound under.
    f.Method("OnFeedButton", &CharacterPopup::OnFeedButton);
    f.Method("OnHpBarClicked", &CharacterPopup::OnHpBarClicked);
}

} // namespace game
