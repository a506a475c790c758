/*
 * Measures what a quest target needs against what the player holds, and points at the resources
 * still to be gathered. GetItems is the hinge: the base reads the need from the table, and derived
 * kinds override it with a building price, recipe ingredients or a custom object's demands, while
 * counting, completion and hints work on whatever it returns. The current value is refreshed by
 * the completion test and by the inventory's event, which is listened to while the target is
 * active. The building upgrade kind replaces the completion test and counts buildings instead of
 * items.
 */
#include "story/quests/QuestTargetTakeResources.h"

#include <algorithm>

#include "core/IGameController.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "location/CustomObjectBase.h"
#include "story/quests/IQuestHints.h"

namespace game {

// --- what is needed and held ------------------------------------------------------------------

std::vector<ItemPtr> QuestTargetTakeResources::MakeItems(const std::vector<QuestItemAmount>& amounts) const {
    // Ids without a profile are left out, so the result can be shorter than the amounts given, and
    // positions in it need not match the table's. Without game data it is empty.
    std::vector<ItemPtr> made;
    for (const QuestItemAmount& entry : amounts) {
        const ItemProfile* profile = gameData ? gameData->GetItemProfile(entry.itemId) : nullptr;
        if (profile) made.push_back(std::make_shared<Item>(profile, entry.amount));
    }
    return made;
}

std::vector<ItemPtr> QuestTargetTakeResources::GetItems() {
    // The need may be asked for before the target is switched on, so the services are fetched on
    // demand.
    if (!gameData) Inject();
    return MakeItems(items);
}

// The sum over all needed items: 5 of one and 3 of another make 8. It goes through the virtual
// GetItems, so derived kinds get their total without overriding this.
int QuestTargetTakeResources::GetNeedTakeTotal() {
    int total = 0;
    for (const ItemPtr& item : GetItems()) total += item->Amount();
    return total;
}

// The interface asks for a const method, but GetItems may fill the service fields on first use,
// hence the cast.
int QuestTargetTakeResources::TargetValue() const { return const_cast<QuestTargetTakeResources*>(this)->GetNeedTakeTotal(); }

// Gives one count per item of GetItems, in the same order and not capped at the need. Without
// player data all counts are zero.
std::vector<int> QuestTargetTakeResources::GetTakedItemsCount() {
    if (!playerData) Inject();
    const std::vector<ItemPtr> needed = GetItems();
    std::vector<int> held(needed.size(), 0);
    if (!playerData) return held;
    const ItemInventory& inventory = playerData->Inventory();
    const std::vector<ItemPtr> stock = inventory.Items();
    for (size_t i = 0; i < needed.size(); ++i) {
        const ItemProfile* profile = needed[i]->ItemProfile();
        // By default only the very same item counts. With checkTypeOnly, whatever stock item
        // shares the needed item's type does, amounts added up: stacks of 2 and 3 of that type
        // give 5.
        if (!checkTypeOnly) {
            held[i] = inventory.GetItemAmount(profile->Id());
        } else {
            for (const ItemPtr& entry : stock) {
                if (entry && entry->ItemProfile() && entry->ItemProfile()->Type() == profile->Type()) held[i] += entry->Amount();
            }
        }
        // Null for a profile that is not equipment, which then keeps its stock count alone. For
        // equipment, worn pieces come on top: one in the stock and two characters wearing
        // something in that slot give 3.
        const auto* equipment = dynamic_cast<const EquipmentItemProfile*>(profile);
        if (scanTakedInEquipedCharactersToo && equipment) {
            // Whatever the character wears in that slot counts, as long as it is not worn out.
            for (const CharacterData* character : playerData->Characters()) {
                if (character && character->Equipment().HasEquipment(equipment->EquipmentType(), true)) ++held[i];
            }
        }
    }
    return held;
}

// Caps each item at its own need before adding, so a surplus of one cannot stand in for another.
// For a need of 5 and 3 with 9 and 1 held, the sum is 5 + 1 = 6, short of 8; uncapped it would be
// 10 and pass. The two lists are matched by index, so an override of GetItems must return the same
// order on repeated calls.
int QuestTargetTakeResources::CappedHeld() {
    const std::vector<ItemPtr> needed = GetItems();
    const std::vector<int> held = GetTakedItemsCount();
    int sum = 0;
    for (size_t i = 0; i < needed.size(); ++i) sum += std::min(held[i], needed[i]->Amount());
    return sum;
}

bool QuestTargetTakeResources::IsCompleted(const IPlayerData& data) {
    (void)data;
    // An inactive target is not complete whatever the stock holds, and its shown value is left
    // alone.
    if (!isActive) return false;
    // Asking also updates the current value, so the panel follows things the added-item event does
    // not report, such as items spent.
    SetCurrent(CappedHeld());
    return Current() >= TargetValue();
}

// --- events -----------------------------------------------------------------------------------

void QuestTargetTakeResources::OnItemAdded(ItemPtr item) {
    if (!isActive || !item || !item->ItemProfile()) return;
    // Items put into the inventory while the player logic is in its setup are not treated as
    // gathered.
    if (_playerLogic && _playerLogic->SetupProcessingNow()) return;
    const std::vector<ItemPtr> needed = GetItems();
    const std::string& id = item->ItemProfile()->Id();
    if (std::none_of(needed.begin(), needed.end(), [&](const ItemPtr& n) { return n->ItemProfile()->Id() == id; })) return;
    const std::vector<int> held = GetTakedItemsCount();
    // The pointers go once at least one unit of each needed item is held, not when the full
    // amounts are. For a need of 5 and 3, holding 1 and 0 keeps them and holding 1 and 1 clears
    // them.
    if (std::all_of(held.begin(), held.end(), [](int h) { return h > 0; })) ClearAllHintPointers();
    // The same capped value the completion test shows, so the panel never reads more than is
    // needed while the target is not met.
    SetCurrent(CappedHeld());
}

void QuestTargetTakeResources::SubscribeInventory(bool subscribe) {
    // The flag keeps the listener from being added twice or removed twice. Without player data
    // nothing changes, so a later call can still subscribe.
    if (!playerData || subscribe == _inventorySubscribed) return;
    ItemInventory& inventory = playerData->Inventory();
    if (subscribe) {
        inventory.OnItemAdded.Add(this, &QuestTargetTakeResources::OnItemAdded);
    } else {
        inventory.OnItemAdded.Remove(this, &QuestTargetTakeResources::OnItemAdded);
    }
    _inventorySubscribed = subscribe;
}

void QuestTargetTakeResources::OnActivateNow() {
    // The base goes first because its Inject fills the player data that the inventory subscription
    // needs.
    QuestTargetBase::OnActivateNow();
    SubscribeInventory(true);
    // The map event tells of changes only, so a map already open at activation has to be read
    // here.
    advMapIsOpened = AdventureMapIsOpen();
}

void QuestTargetTakeResources::OnDeactivateNow() {
    QuestTargetBase::OnDeactivateNow();
    SubscribeInventory(false);
}

// Covers an object destroyed while still active: the inventory would otherwise keep calling a
// listener that is gone.
void QuestTargetTakeResources::OnDestroyed() {
    SubscribeInventory(false);
    QuestTargetBase::OnDestroyed();
}

// Replaces the base reaction instead of adding to it. The hint is redrawn after a delay on opening
// as well as on closing, since it differs between the two: the camp button on the map, resources
// in the camp.
void QuestTargetTakeResources::OnAdventureMapOpen(bool opened) {
    advMapIsOpened = opened;
    if (_showHint) CallLater("ShowHint", 1.0, [this] { ShowHint(); });
}

// --- hint -------------------------------------------------------------------------------------

void QuestTargetTakeResources::ShowHint() {
    // Leaves before the clearing below, so a target with its hint switched off does not wipe
    // pointers already on the screen.
    if (!_showHint) return;
    ClearAllHintPointers();
    if (!_questHints) return;
    // No resources are pointed at from the map; the way back to the camp is the whole hint there.
    if (advMapIsOpened) {
        _questHints->ShowCampButtonHint(true, _showHintDimAdvMap);
        return;
    }
    _questHints->ShowCampButtonHint(false, _showHintDimAdvMap);
    if (!playerData) return;
    // Collects the resources chosen so far and is passed back into each per-unit call, which is
    // how later picks can avoid earlier ones.
    std::vector<ResourceView*> pointedAt;
    for (const ItemPtr& item : GetItems()) {
        const ItemProfile* profile = item->ItemProfile();
        // Compares the stock of this exact item with its need: 5 of 5 is skipped, 4 of 5 gets a
        // hint. Worn pieces and items of the same type do not count here, unlike in
        // GetTakedItemsCount.
        if (playerData->Inventory().GetItemAmount(profile->Id()) >= item->Amount()) continue;
        // With this switch an item that is short gets a call for every listed info, whichever item
        // that info names; otherwise the info is looked up by item id.
        if (showHintsForAllEquipmentInfos) {
            for (const QuestResourceNeededEquipmentInfo& info : _equipmentInfo) {
                _questHints->ShowResourceOnLocationHint(profile, info.PreferredMiningType, info.ResourceTag, true, nullptr, false);
            }
        } else {
            auto info = std::find_if(_equipmentInfo.begin(), _equipmentInfo.end(),
                                     [&](const QuestResourceNeededEquipmentInfo& e) { return e.ItemProfile == profile->Id(); });
            // An item with no info of its own is still hinted at, with no preferred mining type
            // and an empty tag.
            const std::optional<MiningType> mining = info != _equipmentInfo.end() ? info->PreferredMiningType : std::nullopt;
            const std::string tag = info != _equipmentInfo.end() ? info->ResourceTag : std::string();
            if (showHintsForAllItemsAndEveryFromAmounts) {
                // One resource per needed unit, each a different one while there are enough.
                for (int unit = 0; unit < item->Amount(); ++unit) {
                    pointedAt.push_back(_questHints->ShowResourceOnLocationHint(profile, mining, tag, !dontHighlightInBuilding,
                                                                                &pointedAt, false));
                }
            } else {
                _questHints->ShowResourceOnLocationHint(profile, mining, tag, !dontHighlightInBuilding, nullptr, _showHintDim);
            }
        }
        // Items held in full were skipped above, so this stops after the first one still short,
        // which need not be the first in the list.
        if (_showHintForFirstItemOnly) return;
    }
}

// --- data -------------------------------------------------------------------------------------

void QuestTargetTakeResources::ReadData(QuestDataReader& r) {
    // Derived kinds call this before reading their own fields, so the item list and hint switches
    // can be set in their entries too.
    items = r.Items("items");
    r.Read("showListItemsFor1Item", _showListItemsFor1Item);
    r.Read("scanTakedInEquipedCharactersToo", scanTakedInEquipedCharactersToo);
    r.Read("showHint", _showHint);
    r.Read("showHintDim", _showHintDim);
    r.Read("showHintDimAdvMap", _showHintDimAdvMap);
    r.Read("showHintForFirstItemOnly", _showHintForFirstItemOnly);
    r.Read("checkTypeOnly", checkTypeOnly);
    r.Read("dontHighlightInBuilding", dontHighlightInBuilding);
    for (DesignDataNode& entry : r.node().Array("equipmentInfo")) {
        QuestDataReader e(entry, r.data());
        QuestResourceNeededEquipmentInfo info;
        info.ItemProfile = e.ItemId("itemId");
        // The field is optional, and its absence must stay visible as "no preference". Reading
        // straight into a default would turn a missing key into TakeFromGround.
        if (entry.Has("preferredMiningType")) {
            MiningType mining = MiningType::TakeFromGround;
            e.Read("preferredMiningType", mining);
            info.PreferredMiningType = mining;
        }
        e.Read("resourceTag", info.ResourceTag);
        entry.Finish();
        _equipmentInfo.push_back(std::move(info));
    }
    r.Read("showHintsForAllEquipmentInfos", showHintsForAllEquipmentInfos);
    r.Read("showHintsForAllItemsAndEveryFromAmounts", showHintsForAllItemsAndEveryFromAmounts);
}

// --- the price of a building level --------------------------------------------------------------

namespace {

// The level is an index into the building's levels: with three levels, 0 to 2 give a price, while
// -1 and 3 give an empty list, as does an unknown building. The items are copies, so changing the
// result does not touch the profile's price.
std::vector<ItemPtr> PriceOf(const IGameData* data, const std::string& buildingId, int level) {
    const BuildingProfile* profile = data ? data->GetBuilding(buildingId) : nullptr;
    std::vector<ItemPtr> price;
    if (!profile || level < 0 || static_cast<size_t>(level) >= profile->BuildingLevels().size()) return price;
    for (const auto& item : profile->BuildingLevels()[static_cast<size_t>(level)].Price()) {
        if (item && item->ItemProfile()) price.push_back(std::make_shared<Item>(*item));
    }
    return price;
}

} // namespace

std::vector<ItemPtr> QuestTargetTakeResourcesForBuilding::GetItems() {
    if (!gameData) Inject();
    std::vector<ItemPtr> price = PriceOf(gameData, buildingProfile, buildingLevel);
    // -1 asks for the whole price. Otherwise the index picks a single entry: for a price of wood
    // and stone, 1 needs the stone alone, and 2 lies outside and gives an empty need.
    if (oneResourceOnlyIndex == -1) return price;
    if (oneResourceOnlyIndex < 0 || static_cast<size_t>(oneResourceOnlyIndex) >= price.size()) return {};
    return {price[static_cast<size_t>(oneResourceOnlyIndex)]};
}

void QuestTargetTakeResourcesForBuilding::ReadData(QuestDataReader& r) {
    QuestTargetTakeResources::ReadData(r);
    buildingProfile = r.BuildingId("buildingId");
    r.Read("buildingLevel", buildingLevel);
    r.Read("oneResourceOnlyIndex", oneResourceOnlyIndex);
}

// --- recipes ----------------------------------------------------------------------------------

std::vector<ItemPtr> QuestTargetTakeResourcesForCrafting::GetItems() {
    if (!gameData) Inject();
    const CraftRecipe* recipe = gameData && !craftRecipe.empty() ? gameData->GetCraftRecipe(craftRecipe) : nullptr;
    std::vector<ItemPtr> needed;
    if (!recipe) return needed;
    for (const ItemPtr& ingredient : recipe->Ingredients()) {
        if (ingredient && ingredient->ItemProfile()) {
            // The need is for countItems crafts: an ingredient of 2 with a count of 3 makes 6. A
            // new item carries the product, which leaves the recipe's own amount as it is.
            needed.push_back(std::make_shared<Item>(ingredient->ItemProfile(), ingredient->Amount() * countItems));
        }
    }
    return needed;
}

void QuestTargetTakeResourcesForCrafting::ReadData(QuestDataReader& r) {
    QuestTargetTakeResources::ReadData(r);
    craftRecipe = r.RecipeId("recipeId");
    r.Read("countItems", countItems);
}

// Adds up several recipes, merging equal ingredients: 2 wood and 1 nail plus 3 wood give 5 wood
// and 1 nail. The sum is kept after the first non-empty result, so recipe ids changed later would
// have no effect. Callers get pointers to the kept items and must not alter their amounts.
std::vector<ItemPtr> QuestTargetTakeResourcesForCraftingAlt::GetItems() {
    if (!_summed.empty()) return _summed;
    if (!gameData) Inject();
    if (!gameData) return {};
    for (const std::string& id : craftRecipes) {
        const CraftRecipe* recipe = gameData->GetCraftRecipe(id);
        if (!recipe) continue;
        for (const ItemPtr& ingredient : recipe->Ingredients()) {
            if (!ingredient || !ingredient->ItemProfile()) continue;
            auto same = std::find_if(_summed.begin(), _summed.end(),
                                     [&](const ItemPtr& i) { return i->ItemProfile() == ingredient->ItemProfile(); });
            // A repeated ingredient is added to the running sum. The first of its sort gets an
            // item created for the sum, so that later additions do not land on the recipe's
            // ingredient.
            if (same != _summed.end()) {
                (*same)->Add(ingredient->Amount());
            } else if (ItemPtr copy = ItemInventory::CreateItem(*ingredient, gameData)) {
                _summed.push_back(copy);
            }
        }
    }
    return _summed;
}

void QuestTargetTakeResourcesForCraftingAlt::ReadData(QuestDataReader& r) {
    QuestTargetTakeResources::ReadData(r);
    craftRecipes = r.RecipeIds("recipeIds");
}

// --- a custom object's state ------------------------------------------------------------------

std::vector<ItemPtr> QuestTargetTakeResourcesForCustomObject::GetItems() {
    if (!gameData) Inject();
    std::vector<ItemPtr> needed;
    for (CustomObjectBase* object : gameObject().scene().FindAll<CustomObjectBase>(true)) {
        // The first object with the id decides: its state's demands are the need, and if it lacks
        // that state the need is empty. The search ends there, and no match at all also gives an
        // empty list.
        if (object->Id() != customObject) continue;
        const CustomObjectStateInfo* info = object->GetState(state);
        if (!info) return needed;
        for (const CustomObjectItemAmount& amount : info->ReqItemAmounts) {
            const ItemProfile* profile = gameData ? gameData->GetItemProfile(amount.Id) : nullptr;
            if (profile) needed.push_back(std::make_shared<Item>(profile, amount.Amount));
        }
        return needed;
    }
    return needed;
}

bool QuestTargetTakeResourcesForCustomObject::IsCompleted(const IPlayerData& data) {
    if (!_playerLogic) Inject();
    // Tested before the items and regardless of whether the target is active. For a state of 1, an
    // object already at 2 completes the target with an empty stock, while one still at 1 falls
    // through to the item count.
    if (_playerLogic && _playerLogic->GetCustomObjectState(customObject) > state) return true;
    return QuestTargetTakeResources::IsCompleted(data);
}

void QuestTargetTakeResourcesForCustomObject::ReadData(QuestDataReader& r) {
    QuestTargetTakeResources::ReadData(r);
    customObject = r.node().RequiredString("customObjectId");
    r.Read("state", state);
}

// --- building levels --------------------------------------------------------------------------

std::vector<ItemPtr> QuestTargetUpgradeBuilding::GetItems() {
    if (!gameData) Inject();
    if (mustBeUpgradedBuilding.empty()) return {};
    // Prices the first wanted building only, though completion looks at the whole list.
    return PriceOf(gameData, mustBeUpgradedBuilding.front()._buildingProfile, mustBeUpgradedBuilding.front()._buildingLevel);
}

// Counts the wanted entries that have a standing building of that type at the level or above. It
// reads the data passed in and does not ask whether the target is active, so upgrades made
// beforehand are found.
bool QuestTargetUpgradeBuilding::IsCompleted(const IPlayerData& data) {
    int count = 0;
    const std::vector<BuildingData*> buildings = data.Buildings();
    for (const UnlockBuildingInfo2& wanted : mustBeUpgradedBuilding) {
        // A building already past the level counts: an upgrade done before the quest, or two in a
        // row, must not leave the quest waiting for good.
        const bool standing = std::any_of(buildings.begin(), buildings.end(), [&](const BuildingData* b) {
            return b && b->TypeId() == wanted._buildingProfile && b->Level() >= wanted._buildingLevel;
        });
        if (standing) ++count;
    }
    SetCurrent(count);
    return count >= TargetValue();
}

void QuestTargetUpgradeBuilding::ShowHint() {
    // The null test on the player data has to precede the completion test, which dereferences it.
    if (!_showHint || mustBeUpgradedBuilding.empty() || !_questHints || !playerData) return;
    // Besides stopping the hint when the work is done, this call refreshes the current value.
    if (IsCompleted(*playerData)) return;
    const BuildingProfile* profile = gameData ? gameData->GetBuilding(mustBeUpgradedBuilding.front()._buildingProfile) : nullptr;
    if (profile) _questHints->ShowUpgradeBuildingHint(profile, nullptr);
}

void QuestTargetUpgradeBuilding::ReadData(QuestDataReader& r) {
    QuestTargetTakeResources::ReadData(r);
    for (DesignDataNode& entry : r.node().Array("mustBeUpgradedBuilding")) {
        QuestDataReader e(entry, r.data());
        UnlockBuildingInfo2 info;
        info._buildingProfile = e.BuildingId("buildingId");
        e.Read("level", info._buildingLevel);
        entry.Finish();
        mustBeUpgradedBuilding.push_back(std::move(info));
    }
}

} // namespace game
