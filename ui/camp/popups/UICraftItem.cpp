/*
 * Fills a recipe card: the product's name and icon, the ingredients held against those needed, the
 * crafting time, and whether the building's level allows it. Setup stores the inputs and
 * subscribes to the inventory once, and after that each added or removed item runs UpdateInfo,
 * which redraws the whole card and rebuilds the ingredient lines. The lock is derived there from
 * GetRecipeAccessLevel and kept only as the active state of the locker object, which IsLocked
 * reads back. Taps are passed on to listeners and do not craft anything here.
 */
#include "ui/camp/popups/UICraftItem.h"

#include "core/GameContextRoot.h"
#include "core/LocalizationManager.h"
#include "data/hints/IHintSystem.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/saves/IPlayerData.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Container.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"
#include "ui/camp/popups/RequiredResourceView.h"

namespace game {

namespace {

// These are keys for Localized, not text to show. The first two name patterns that receive a level
// through Format.
constexpr const char* kLevelTextId = "text-id-craft-level";
constexpr const char* kNeedLevelTextId = "text-id-craft-you-need-to-achieve-level";
constexpr const char* kCookTextId = "text-id-character-popup-cook-button-title";
constexpr const char* kCraftTextId = "text-id-character-popup-craft-button-title";





using screens::Localized;
using screens::SetText;
using screens::Show;

} // namespace

std::string UICraftItem::CraftingTimeText(int seconds) {
    // A negative time would give negative parts, so it is shown as 00:00:00.
    if (seconds < 0) seconds = 0;
    // For 93784 seconds this gives 1 day, 2 hours, 3 minutes and 4 seconds, shown as 1d 02:03:04;
    // 3725 seconds has no day and reads 01:02:05.
    const int days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60, secs = seconds % 60;
    // A recipe of a day or more says so rather than wrap round to a few hours.
    if (days > 0) return engine::Format("{0:D1}d {1:D2}:{2:D2}:{3:D2}", days, hours, minutes, secs);
    return engine::Format("{0:D2}:{1:D2}:{2:D2}", hours, minutes, secs);
}

void UICraftItem::Setup(IPlayerData* playerData, int bLevel, const BuildingProfile* bProfile, const CraftRecipe* craftRecipe) {
    _playerData = playerData;
    _bLevel = bLevel;
    _bProfile = bProfile;
    _craftRecipe = craftRecipe;
    // Guards against a second pair of handlers when the card is set up again; without player data
    // the flag stays false and a later Setup can still subscribe.
    if (_playerData && !_subscribed) {
        _subscribed = true;
        ItemInventory& inventory = _playerData->Inventory();
        inventory.OnItemAdded.Subscribe([this](ItemPtr) { UpdateInfo(); }).AddTo(this);
        inventory.OnItemRemoved.Subscribe([this](ItemPtr, int) { UpdateInfo(); }).AddTo(this);
    }
    UpdateInfo();
}

// Finds the first level row that lists this recipe and returns its index, counted from zero. The
// match is by pointer, so the recipe must be the same object the profile holds. It returns -1 when
// the recipe is not listed or an input is missing.
int UICraftItem::GetRecipeAccessLevel() const {
    if (!_bProfile || !_craftRecipe) return -1;
    const auto& rows = _bProfile->BuildingLevels();
    for (size_t i = 0; i < rows.size(); ++i) {
        for (const CraftRecipe* recipe : rows[i].CraftRecipes()) {
            if (recipe == _craftRecipe) return static_cast<int>(i);
        }
    }
    return -1;
}

// Tells what the last UpdateInfo decided, so before the first one it only reflects the template's
// state.
bool UICraftItem::IsLocked() const {
    const engine::GameObject* locker = _itemLocker.Get();
    return locker && locker->activeSelf();
}

void UICraftItem::ClearList() {
    for (const engine::Ref<RequiredResourceView>& line : reqItemsList) {
        if (RequiredResourceView* view = line.Get()) scene().DestroyNow(view->gameObject());
    }
    reqItemsList.clear();
}

void UICraftItem::UpdateInfo() {
    // Without a recipe the card keeps whatever it showed before.
    if (!_craftRecipe) return;
    const std::vector<ItemPtr> results = _craftRecipe->ResultingItems();
    // Only the first result stands for the recipe; with no usable one the name and description go
    // blank and the icon is switched off.
    const ItemProfile* product = results.empty() || !results.front() ? nullptr : results.front()->ItemProfile();

    if (engine::Image* icon = _itemIcon.Get()) {
        const bool hasIcon = product && !product->IconSprite().empty();
        icon->SetEnabled(hasIcon);
        if (hasIcon) icon->SetSprite(product->IconSprite().path);
    }
    SetText(_itemName, product ? Localized(product->Name()) : std::string());
    SetText(_itemDesc, product ? Localized(product->Description()) : std::string());
    const auto* equipment = dynamic_cast<const EquipmentItemProfile*>(product);
    // The cast gives null for a missing product as well as for one that is not equipment, and both
    // clear the level text.
    SetText(_itemLvl, equipment ? engine::Format(Localized(kLevelTextId), equipment->Level()) : std::string());

    // Old lines go first, since this method runs again on every inventory change and would
    // otherwise pile them up.
    ClearList();
    RequiredResourceView* lineTemplate = _requiredResourceTemplate.Get();
    // The template is hidden, and copies are switched on one by one below.
    if (lineTemplate) lineTemplate->gameObject().SetActive(false);
    const ItemInventory* inventory = _playerData ? &_playerData->Inventory() : nullptr;
    engine::Transform* lines = lineTemplate ? lineTemplate->transform().parent() : nullptr;
    for (const ItemPtr& ingredient : _craftRecipe->Ingredients()) {
        const ItemProfile* profile = ingredient ? ingredient->ItemProfile() : nullptr;
        if (!profile || !lineTemplate) continue;
        // Without player data nothing counts as held, so the line reads 0 of the needed amount.
        const int have = inventory ? inventory->GetItemAmount(profile->Id()) : 0;
        const int need = ingredient->Amount();
        engine::GameObject* line = engine::Instantiate(lineTemplate->gameObject(), lines ? &lines->gameObject() : nullptr);
        if (!line) continue;
        line->SetName(profile->Id());
        line->SetActive(true);
        auto* view = line->GetComponent<RequiredResourceView>();
        if (!view) continue;
        // Holding 3 of 5 gives "3/5" in the not-enough state; 5 of 5 already counts as enough.
        view->Setup(profile->IconSprite(), std::to_string(have) + "/" + std::to_string(need), have >= need);
        reqItemsList.emplace_back(view);
    }

    SetText(_itemTimer, CraftingTimeText(_craftRecipe->CraftingTime()));

    const int access = GetRecipeAccessLevel();
    // An access of -1 does not lock a building level of 0 or more, so an unlisted recipe stays
    // open. A recipe in row 2 is locked at level 1, and the alert below then names level 3,
    // because players see levels counted from one.
    const bool locked = _bLevel < access;
    if (engine::Image* icon = _itemIcon.Get()) icon->SetColor(locked ? _itemInactiveColor : _itemActiveColor);
    Show(_itemLocker, locked);
    Show(_craftButton, !locked);
    Show(priceItemsRoot, !locked);
    // Description and alert take turns: exactly one of them is asked to show.
    Show(_itemDesc, !locked);
    Show(_itemAlert, locked);
    SetText(_itemAlert, locked ? engine::Format(Localized(kNeedLevelTextId), access + 1) : std::string());
    Show(_itemEffect, false);

    // A missing product falls to the craft title, as does one that is not food.
    SetText(_craftButtonText, Localized(product && product->Type() == ItemType::Food ? kCookTextId : kCraftTextId));
}

void UICraftItem::SetHighlightActive(bool isActive, bool showDim) {
    Show(_highlight, isActive);
    // The highlight alone needs no services. For the dim, TryResolve gives null when no hint
    // system is bound, and the request is then skipped.
    if (!showDim) return;
    const engine::Container& services = GameContextRoot::Services();
    IHintSystem* hints = services.TryResolve<IHintSystem>();
    if (hints) hints->ActivateHintDimButton(_craftButton.Get(), true);
}

void UICraftItem::OnClicked() { OnClick.Invoke(this); }

void UICraftItem::Reflect(engine::Fields& f) {
    f("_itemIcon", _itemIcon);
    f("_itemLocker", _itemLocker);
    f("priceItemsRoot", priceItemsRoot);
    f("_itemName", _itemName);
    f("_itemDesc", _itemDesc);
    f("_itemLvl", _itemLvl);
    f("_itemEffect", _itemEffect);
    f("_itemTimer", _itemTimer);
    f("_itemAlert", _itemAlert);
    f("_craftButtonText", _craftButtonText);
    f("_highlight", _highlight);
    f("_craftButton", _craftButton);
    f("_requiredResourceTemplate", _requiredResourceTemplate);
    f("_itemActiveColor", _itemActiveColor);
    f("_itemInactiveColor", _itemInactiveColor);
    f.Method("OnClicked", &UICraftItem::OnClicked);
}

} // namespace game
