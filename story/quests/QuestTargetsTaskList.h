#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"
#include "story/quests/QuestTargetBase.h"

namespace game {

class CharacterData;
class IOrder2;
class QuestHintBehaviourBase;
class QuestSubtargetBase;

// Named player parameters that must reach given values, one task line each.
class QuestTargetCommonParameterValues : public QuestTargetBase, public IQuestTargetDoTasks {
public:
    std::vector<std::string> TaskNames() override;
    std::vector<int> TaskCountsCurrent() override;
    std::vector<int> TaskCountsTotal() override;

    int TargetValue() const override { return static_cast<int>(_parameterNames.size()); }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    std::vector<std::string> _parameterTitles;
    std::vector<std::string> _parameterNames;
    std::vector<int> parameterValues;
    engine::Ref<QuestHintBehaviourBase> questHintBehaviour;

private:
    void EnsureLines();
    std::vector<int> _taskCountsNeed;
    std::vector<int> _taskCountsCompleted;
};

// A building of each listed kind must stand, one task line each.
class QuestTargetCreateBuilding : public QuestTargetBase, public IQuestTargetDoTasks {
public:
    std::vector<std::string> TaskNames() override;
    std::vector<int> TaskCountsCurrent() override;
    std::vector<int> TaskCountsTotal() override;

    int TargetValue() const override { return static_cast<int>(mustBeCreatedBuildings.size()); }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;
    void OnDestroyed() override;

    std::vector<std::string> mustBeCreatedBuildings;
    bool _showHint = true;
    bool _showHintDim = false;
    bool _showHintDimOnMap = false;
    bool _usePreferredBuildingPosition = false;
    engine::Vector3 _preferredBuildingPosition;

protected:
    void OnActivateNow() override;
    void OnDeactivateNow() override;

private:
    void EnsureLines();
    // The first listed kind that does not stand yet; "" when all do.
    std::string FirstUnbuilt() const;
    void OnStartOrder(IOrder2* order);
    void OnLocationOpened(bool opened);
    void Subscribe(bool subscribe);

    std::vector<std::string> targetTitles;
    std::vector<int> _taskCountsNeed;
    std::vector<int> _taskCountsCompleted;
    bool _subscribed = false;
    bool _locationHintPending = false;   // a hint waits for the camp to open
};

// Listed items must be worn, each by `equipOnUsers` characters, one task line per item.
class QuestTargetEquipItems : public QuestTargetBase, public IQuestTargetDoTasks {
public:
    std::vector<std::string> TaskNames() override;
    std::vector<int> TaskCountsCurrent() override;
    std::vector<int> TaskCountsTotal() override;

    int TargetValue() const override { return equipOnUsers * static_cast<int>(eqItems.size()); }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;
    void OnDestroyed() override;

    std::vector<std::string> eqItems;
    int equipOnUsers = 1;
    std::string _characterId;
    bool checkTypeOnly = false;
    bool checkItemTypeOnly = false;
    bool _showHint = true;
    bool _hintForAllCharacters = false;
    bool _hideHintAfterTapOnFirst = false;
    bool _isOnGround = false;
    bool _showHintDim = false;
    bool dontHighlightInBuilding = false;

protected:
    void OnActivateNow() override;
    void OnDeactivateNow() override;

private:
    void EnsureLines();
    // Characters wearing each item; each line's done mark follows.
    std::vector<int> CountWearers();
    // Σ min(wearers, equipOnUsers): the value shown and compared.
    int CheckEquipmentAllItems();
    bool Wears(const CharacterData& character, const std::string& itemId) const;
    void OnEquipmentChange(ItemPtr newItem, ItemPtr oldItem);
    void OnItemAdded(ItemPtr item);
    void SubscribeCharacters(bool subscribe);

    std::vector<std::string> targetTitles;
    std::vector<int> _taskCountsNeed;
    std::vector<int> _taskCountsCompleted;
    std::vector<CharacterData*> _watched;
    bool _inventorySubscribed = false;
};

// Listed characters must eat (their energy rises above what it was when the quest began).
class QuestTargetFeedCharacter : public QuestTargetBase, public IQuestTargetDoTasks {
public:
    std::vector<std::string> TaskNames() override;
    std::vector<int> TaskCountsCurrent() override;
    std::vector<int> TaskCountsTotal() override;

    // The listed characters the profile holds, once the target is on; the listed ids before.
    int TargetValue() const override;
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    std::vector<std::string> _characterId;
    bool _showHint = true;
    bool _showHintDim = false;
    bool _completeAfterAnyFeeding = false;

protected:
    void OnActivateNow() override;
    void OnDeactivateNow() override;

private:
    void CollectCharacters();
    void Scan();
    void ScanOpenedFeedingItemsPopup();

    std::vector<CharacterData*> characters;
    std::vector<float> initCharsEnergyValues;
    std::vector<int> _taskCountsCompleted;
    bool _collected = false;
};

// Every subtarget of a list must be done, one task line each.
class QuestTargetSubtargetsList : public QuestTargetBase, public IQuestTargetDoTasks {
public:
    std::vector<std::string> TaskNames() override;
    std::vector<int> TaskCountsCurrent() override;
    std::vector<int> TaskCountsTotal() override;

    int TargetValue() const override { return static_cast<int>(subtargets.size()); }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    std::vector<engine::Ref<QuestSubtargetBase>> subtargets;
    bool _showHint = true;
    bool _showHintOnce = false;
    bool _showAllHints = false;

protected:
    void OnActivateNow() override;
    void OnDeactivateNow() override;
};

} // namespace game
