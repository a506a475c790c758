#pragma once
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "story/quests/QuestTargetBase.h"

namespace game {

class BuildingView;
class IOrder2;
class QuestHintBehaviourBase;

// The farm has been set going (its state parameter above 0).
class QuestTargetContactWithFarm : public QuestTargetBase {
public:
    int TargetValue() const override { return 1; }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    bool _showHint = true;
};

// A camp custom object has reached a state (or gone past it). While an order works on the object
// the pointer stays away, and the behaviour's hint (finishing that order) is shown once.
class QuestTargetCustomObject : public QuestTargetBase {
public:
    int TargetValue() const override { return 1; }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    std::string customObjectId;
    int customObjectState = 0;
    bool _showHint = true;
    engine::Ref<QuestHintBehaviourBase> questHintBehaviour;

protected:
    void OnDeactivateNow() override;

private:
    // The first running order on the object (a custom-animation or van-upgrade order).
    IOrder2* OrderOnObject() const;
    bool showHintBehaviour = false;
};

// The three militant stumps are gone.
class QuestTargetDestroyMilitantStumps : public QuestTargetBase {
public:
    static constexpr int kStumps = 3;
    int TargetValue() const override { return kStumps; }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    bool _showHint = true;
};

// A character lies in a healing building.
class QuestTargetHealingStartCharacter : public QuestTargetBase {
public:
    int TargetValue() const override { return 1; }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    std::string _characterId;
    std::string _healingBuildingType;
    bool _showHint = true;
    bool _showHintDim = false;
};

// Listed characters are out of healing at full hit points.
class QuestTargetHealingEndCharacter : public QuestTargetBase {
public:
    int TargetValue() const override { return static_cast<int>(_characterIds.size()); }
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;

    std::vector<std::string> _characterIds;
    std::string _healingBuildingType;
    bool _showHint = true;
};

// The first active building of a kind in the current camp; null without one.
BuildingView* FindHealingBuilding(IGameController* controller, const std::string& buildingType);

} // namespace game
