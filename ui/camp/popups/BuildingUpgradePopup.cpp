/*
 * Fills the panel that offers a building's next level and keeps its countdown running. Setup leads
 * to SetupForBuildingLevel, which rebuilds everything from the building's current level and the
 * player's data, and which the countdown calls again once it has run out. The required item lines
 * can also be rebuilt alone, when an item enters the inventory. Objects copied from the templates
 * are kept in two lists, so that each rebuild can destroy the previous copies first.
 */
#include "ui/camp/popups/BuildingUpgradePopup.h"

#include <algorithm>

#include "core/CommonEvent.h"
#include "core/Converter.h"
#include "core/DateTimeHelper.h"
#include "core/LocalizationManager.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/records/BuildingData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/assets/Instantiate.h"
#include "engine/async/Task.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEnumNames.h"
#include "ui/RewardItemView.h"
#include "ui/ScreenHelpers.h"

namespace game {

namespace {




// Gives null for a missing profile or an index outside the table, which is how callers detect the
// last level: with 3 rows and level 2, the next index 3 has no row. The range is checked before
// the cast, since a negative index would turn into a huge size_t.
const BuildingProfile::BuildingLevel* Row(const BuildingProfile* profile, int index) {
    if (!profile || index < 0 || index >= static_cast<int>(profile->BuildingLevels().size())) return nullptr;
    return &profile->BuildingLevels()[static_cast<size_t>(index)];
}

using screens::CopyUnderParent;
using screens::Localized;
using screens::SetText;
using screens::Show;

} // namespace

void BuildingUpgradePopup::Setup(IBuilding* building, bool useNewFocus) {
    BuildingPopup::Setup(building, useNewFocus);
    SetupForBuildingLevel();
    // Setup can run more than once on a popup, and the flag keeps it to one handler. The first
    // item lines are already built by the call above, so the handler only has to follow later
    // additions.
    if (IPlayerData* playerData = _playerData.Get(); playerData && !_subscribed) {
        _subscribed = true;
        playerData->Inventory().OnItemAdded.Subscribe([this](ItemPtr) { PopulateRequiredItems(); }).AddTo(this);
    }
}

// Reads the level anew at each call, so after a level-up it gives the time of the step that
// follows. It is 0 when the building is gone or has no next level.
int BuildingUpgradePopup::NextLevelBuildingTime() const {
    IBuilding* building = Building();
    const BuildingProfile::BuildingLevel* next = building ? Row(building->BuildingProfile(), building->Level() + 1) : nullptr;
    return next ? next->BuildingTime() : 0;
}

void BuildingUpgradePopup::Clear() {
    for (auto* list : {&_unlockedRecipes, &_requiredItems}) {
        for (const engine::Ref<engine::GameObject>& made : *list) {
            // The reference is checked because a copy may already have been destroyed by other
            // means.
            if (engine::GameObject* o = made.Get()) scene().DestroyNow(*o);
        }
        list->clear();
    }
}

// Leaves the unlocked recipes in place, because a change in the inventory affects only the item
// lines.
void BuildingUpgradePopup::ClearRequiredItems() {
    for (const engine::Ref<engine::GameObject>& made : _requiredItems) {
        if (engine::GameObject* o = made.Get()) scene().DestroyNow(*o);
    }
    _requiredItems.clear();
}

void BuildingUpgradePopup::SetupForBuildingLevel() {
    Clear();
    IBuilding* building = Building();
    const BuildingProfile* profile = building ? building->BuildingProfile() : nullptr;
    if (!profile) return;
    const int level = building->Level();
    const BuildingProfile::BuildingLevel* current = Row(profile, level);
    const BuildingProfile::BuildingLevel* next = Row(profile, level + 1);
    SetText(_nameText, Localized(profile->Name()));
    if (engine::Image* icon = _iconImage.Get()) {
        const engine::SpriteRef sprite = next ? next->IconSprite() : engine::SpriteRef();
        icon->SetSprite(sprite.path);
        icon->SetEnabled(!sprite.empty());
    }
    // Levels count from 0 in the data and from 1 on screen: level 0 reads as 1 going to 2.
    SetText(_levelFromText, engine::Format(Localized("text-id-craft-level"), level + 1));
    SetText(_levelToText, engine::Format(Localized("text-id-craft-level"), level + 2));
    if (!next) {
        // At the last level there is nothing to buy or order.
        engine::Log::Warning("The upgrade popup of " + profile->Id() + " opened at its last level");
        Show(_buttonsGroup, false);
        Show(_requiredPlayerLevelTextGroup, false);
        return;
    }

    if (RewardItemView* recipeTemplate = _unlockedRecipeTemplate.Get()) {
        recipeTemplate->gameObject().SetActive(false);
        const std::vector<const CraftRecipe*> had = current ? current->CraftRecipes() : std::vector<const CraftRecipe*>{};
        for (const CraftRecipe* recipe : next->CraftRecipes()) {
            // Recipes are compared by pointer, so only those absent from the current level are
            // shown: with A and B now and A, B and C next, only C gets a view.
            if (!recipe || std::find(had.begin(), had.end(), recipe) != had.end()) continue;
            const std::vector<ItemPtr> results = recipe->ResultingItems();
            // The first resulting item stands for the recipe. A recipe without one still gets a
            // view, with an empty sprite.
            const ItemProfile* made = results.empty() || !results.front() ? nullptr : results.front()->ItemProfile();
            engine::GameObject* copy = CopyUnderParent(recipeTemplate->gameObject());
            if (!copy) continue;
            if (auto* view = copy->GetComponent<RewardItemView>()) view->Setup(made ? made->IconSprite() : engine::SpriteRef(), 0, "");
            _unlockedRecipes.emplace_back(copy);
        }
    }
    PopulateRequiredItems();

    // There are three outcomes. A listed level the player has reached shows the buttons; a listed
    // level of 5 with the player at 4 shows the text with 5; an unlisted level shows the text with
    // kUnlistedLevelRequirement, 10. The two groups are never shown together.
    const std::optional<int> required =
        _gameData ? _gameData->GetPlayerLevelRequiredForBuildingLevel(profile->Id(), level + 1) : std::nullopt;
    const int player = _playerData ? _playerData->Level().Value() : 0;
    const bool tooLow = required && player < *required;
    Show(_buttonsGroup, required && !tooLow);
    Show(_requiredPlayerLevelTextGroup, !required || tooLow);
    if (!required || tooLow) {
        SetText(_requiredPlayerLevelText,
                engine::Format(Localized("text-id-building-required-player-level"), required ? *required : kUnlistedLevelRequirement));
        return;
    }

    SetText(_buyUpgradeText, engine::Format(Localized("text-id-building-upgrade-buy"), kBuyUpgradePrice));
    // This method can run again while a countdown is active, and two routines would write
    // different times into the same text.
    StopRoutine(_timer);
    const int seconds = next->BuildingTime();
    int start = 0;
    bool hasRecord = false;
    if (_playerData) {
        for (const BuildingData* record : _playerData->Buildings()) {
            if (record && record->Id() == building->Id()) {
                start = record->UpgradeStartTime();
                hasRecord = true;
                break;
            }
        }
    }
    // Without a record no upgrade can be under way.
    if (!hasRecord) engine::Log::Warning("The upgrade popup of " + building->Id() + " finds no record of it; no upgrade runs");
    const int now = DateTimeHelper::GetNowSeconds();
    // A start time of 0 means that no upgrade runs. With a start of 1000 and 60 seconds to build,
    // at 1045 only 45 have passed, so the countdown gets 60 + 1000 - 1045 = 15; from 1060 on it
    // counts as ready.
    const bool ready = start == 0 || now - start >= seconds;
    if (ready) {
        ShowTime(seconds);
    } else {
        ShowTime(seconds + start - now);
        _timer = StartRoutine(TimerRoutine(engine::Ref<BuildingUpgradePopup>(this), seconds + start - now));
    }
    // Buying the level at once is for a building that is not being upgraded already.
    if (engine::Button* buy = _buyButton.Get()) {
        buy->SetInteractable(ready);
        if (engine::Graphic* graphic = buy->targetGraphic()) {
            graphic->SetMaterial(ready ? engine::UIMaterial::Default : _buttonInactiveMaterial);
        }
    }
}

void BuildingUpgradePopup::ShowTime(int seconds) { SetText(_timerText, Converter::SecondsToTimeString(seconds)); }

// Static, with the popup passed as a reference, because the popup can be destroyed during a wait.
// The reference has to be tested after every co_await before it is used.
engine::Task<void> BuildingUpgradePopup::TimerRoutine(engine::Ref<BuildingUpgradePopup> self, int seconds) {
    // Zero is shown as well: a start of 15 gives sixteen steps, 15 down to 0, of one second each.
    while (self && seconds >= 0) {
        self->ShowTime(seconds);
        co_await engine::WaitSeconds(1.0);
        --seconds;
    }
    if (!self) co_return;
    // Shows the full building time for one more second before the whole panel is rebuilt from the
    // level the building then has.
    self->ShowTime(self->NextLevelBuildingTime());
    co_await engine::WaitSeconds(1.0);
    if (self) self->SetupForBuildingLevel();
}

void BuildingUpgradePopup::PopulateRequiredItems() {
    ClearRequiredItems();
    IBuilding* building = Building();
    const BuildingProfile::BuildingLevel* next = building ? Row(building->BuildingProfile(), building->Level() + 1) : nullptr;
    engine::GameObject* lineTemplate = _requiredItemTemplate.Get();
    if (!next || !lineTemplate) return;
    lineTemplate->SetActive(false);
    const ItemInventory* inventory = _playerData ? &_playerData->Inventory() : nullptr;
    for (const auto& item : next->Price()) {
        const ItemProfile* profile = item ? item->ItemProfile() : nullptr;
        if (!profile) continue;
        engine::GameObject* line = CopyUnderParent(*lineTemplate);
        if (!line) continue;
        const int have = inventory ? inventory->GetItemAmount(profile->Id()) : 0;
        const int need = item->Amount();
        if (auto* icon = line->GetComponentInChildren<engine::Image>(true)) {
            icon->SetSprite(profile->IconSprite().path);
            icon->SetEnabled(!profile->IconSprite().empty());
        }
        if (auto* text = line->GetComponentInChildren<engine::Text>(true)) {
            text->SetText(std::to_string(have) + "/" + std::to_string(need));
            // Holding exactly the needed amount is enough: 3/5 takes the not-enough colour, 5/5
            // the other one.
            text->SetColor(have < need ? _notEnoughColor : _enoughColor);
        }
        _requiredItems.emplace_back(line);
    }
}

// Only reports the tap and raises the event; the popup stays open unless a subscriber closes it.
void BuildingUpgradePopup::OnUpgradeButton() {
    CommonEvent::SendEvent("UITap", {"button_name", "building_upgrade_button"});
    OnUpgradeClicked.Invoke();
}

// The price on the label is not passed along, and the popup closes without looking at the outcome
// of the purchase.
void BuildingUpgradePopup::OnBuyUpgradeButton() {
    CommonEvent::SendEvent("UITap", {"button_name", "building_buy_upgrade_button"});
    if (_playerLogic) _playerLogic->BuyUpgradeBuilding(Building(), false, nullptr);
    OnPressedClosePopup();
}

void BuildingUpgradePopup::HighlightUpgradeButton(bool highlight) { Show(_buttonUpgradeHighlight, highlight); }

void BuildingUpgradePopup::Reflect(engine::Fields& f) {
    BuildingPopup::Reflect(f);
    f("_nameText", _nameText);
    f("_levelFromText", _levelFromText);
    f("_levelToText", _levelToText);
    f("_timerText", _timerText);
    f("_buyUpgradeText", _buyUpgradeText);
    f("_requiredPlayerLevelText", _requiredPlayerLevelText);
    f("_iconImage", _iconImage);
    f("_unlockedRecipeTemplate", _unlockedRecipeTemplate);
    f("_requiredItemTemplate", _requiredItemTemplate);
    f("_enoughColor", _enoughColor);
    f("_notEnoughColor", _notEnoughColor);
    f("_buttonInactiveMaterial", _buttonInactiveMaterial);
    f("_buyButton", _buyButton);
    f("_buttonUpgradeHighlight", _buttonUpgradeHighlight);
    f("_buttonsGroup", _buttonsGroup);
    f("_requiredPlayerLevelTextGroup", _requiredPlayerLevelTextGroup);
    f.Method("OnUpgradeButton", &BuildingUpgradePopup::OnUpgradeButton);
    f.Method("OnBuyUpgradeButton", &BuildingUpgradePopup::OnBuyUpgradeButton);
}

} // namespace game
