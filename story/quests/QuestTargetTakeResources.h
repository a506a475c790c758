#pragma once
#include <optional>
#include <string>
#include <vector>

#include "data/camp/MiningType.h"
#include "story/quests/QuestDataReader.h"
#include "story/quests/QuestTargetBase.h"

namespace game {

// Where a needed item comes from in the camp, for its pointer.
struct QuestResourceNeededEquipmentInfo {
    std::string ItemProfile;                       // the item's id
    std::optional<MiningType> PreferredMiningType;
    std::string ResourceTag;
};

// Met when the player holds the needed items. Progress follows the stock as items arrive; the
// pointers go to camp resources that yield what is still missing, or to the map's camp button
// while the adventure map is open.
class QuestTargetTakeResources : public QuestTargetBase, public IQuestTargetTakeResources {
public:
    // IQuestTargetTakeResources
    std::vector<ItemPtr> NeedItems() override { return GetItems(); }
    std::vector<int> TakedItems() override { return GetTakedItemsCount(); }
    bool ShowListItemsFor1Item() const override { return _showListItemsFor1Item; }

    // what is needed and held
    virtual std::vector<ItemPtr> GetItems();
    int GetNeedTakeTotal();
    // Held of each needed item, in the order of GetItems; not capped by the needed amounts.
    std::vector<int> GetTakedItemsCount();

    // IQuestTarget
    int TargetValue() const override;
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;

    void ReadData(QuestDataReader& reader) override;
    void OnDestroyed() override;

    std::vector<QuestItemAmount> items;
    bool _showListItemsFor1Item = false;
    bool scanTakedInEquipedCharactersToo = false;
    bool _showHint = true;
    bool _showHintDim = false;
    bool _showHintDimAdvMap = false;
    bool _showHintForFirstItemOnly = false;
    bool checkTypeOnly = false;
    bool dontHighlightInBuilding = false;
    std::vector<QuestResourceNeededEquipmentInfo> _equipmentInfo;
    bool showHintsForAllEquipmentInfos = false;
    bool showHintsForAllItemsAndEveryFromAmounts = false;

protected:
    void OnAdventureMapOpen(bool opened) override;
    void OnActivateNow() override;
    void OnDeactivateNow() override;
    // Σ min(held, needed) over the needed items.
    int CappedHeld();
    std::vector<ItemPtr> MakeItems(const std::vector<QuestItemAmount>& amounts) const;

    bool advMapIsOpened = false;

private:
    void OnItemAdded(ItemPtr item);
    void SubscribeInventory(bool subscribe);
    bool _inventorySubscribed = false;
};

// Met when the price of one level of a building is held.
class QuestTargetTakeResourcesForBuilding : public QuestTargetTakeResources {
public:
    std::vector<ItemPtr> GetItems() override;
    void ReadData(QuestDataReader& reader) override;

    std::string buildingProfile;
    int buildingLevel = 0;
    int oneResourceOnlyIndex = -1;   // -1: the whole price
};

// Met when the ingredients of a recipe, times a count, are held.
class QuestTargetTakeResourcesForCrafting : public QuestTargetTakeResources {
public:
    std::vector<ItemPtr> GetItems() override;
    void ReadData(QuestDataReader& reader) override;

    std::string craftRecipe;
    int countItems = 1;
};

// Met when the ingredients of several recipes, summed per item, are held.
class QuestTargetTakeResourcesForCraftingAlt : public QuestTargetTakeResources {
public:
    std::vector<ItemPtr> GetItems() override;
    void ReadData(QuestDataReader& reader) override;

    std::vector<std::string> craftRecipes;

private:
    std::vector<ItemPtr> _summed;   // built once
};

// Met when the items of one state of a camp custom object are held, or when the object is already
// past that state.
class QuestTargetTakeResourcesForCustomObject : public QuestTargetTakeResources {
public:
    std::vector<ItemPtr> GetItems() override;
    bool IsCompleted(const IPlayerData& playerData) override;
    void ReadData(QuestDataReader& reader) override;

    std::string customObject;
    int state = 0;
};

// A building and the level it must stand at.
struct UnlockBuildingInfo2 {
    std::string _buildingProfile;
    int _buildingLevel = 0;
};

// Met when every listed building stands at its level (or above). The quest panel shows the price
// of the first entry's level.
class QuestTargetUpgradeBuilding : public QuestTargetTakeResources {
public:
    std::vector<ItemPtr> GetItems() override;
    int TargetValue() const override { return static_cast<int>(mustBeUpgradedBuilding.size()); }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    std::vector<UnlockBuildingInfo2> mustBeUpgradedBuilding;
};

} // namespace game
