#pragma once
#include <optional>
#include <string>
#include <vector>

#include "data/items/ItemEnums.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
} // namespace engine

namespace game {

class IGameController;
class IGameData;
class IHintSystem;
class IPlayerData;
class IPlayerLogic;
class IQuestHints;
class QuestDataReader;
class QuestHintBehaviourBase;
class QuestHintUsingSpeedup;

// One task line of a list target: a title, a total, and a current value measured from the
// profile or the scene each time it is asked. Done while the current value is at least the total.
class QuestSubtargetBase : public engine::Component {
public:
    virtual int GetCurrentValue() { return 0; }
    virtual void ShowHint();
    // Switched on with its list; fills the services.
    virtual void ActivateNow() { Inject(); }
    virtual void DeactivateNow();
    virtual std::string GetTitleTextId() { return _titleTextId; }
    int Total() const { return _total; }

    // the quest table: the title, total and hint behaviour of every kind, then the kind's fields
    void ReadCommon(QuestDataReader& reader);
    virtual void ReadData(QuestDataReader& reader) { (void)reader; }

    engine::Ref<QuestHintBehaviourBase> questHintBehaviour;
    std::string _titleTextId;
    int _total = 1;

protected:
    void Inject();
    // The hint behaviour's Show while the task is not done.
    void HintIfUndone();
    void ClearAllHintPointers();
    bool AdventureMapIsOpen() const;
    // The van's marker on the adventure map (read also while the map is closed); null without a map.
    engine::Transform* Van() const;
    // "<format with {0} episode and {1} quest>" for the profile's current quest.
    std::string QuestKey(const std::string& format) const;

    IHintSystem* _hintSystem = nullptr;
    IQuestHints* _questHints = nullptr;
    IGameController* _gameController = nullptr;
    IPlayerLogic* _playerLogic = nullptr;
    IPlayerData* _playerData = nullptr;
    IGameData* _gameData = nullptr;
};

// A named player parameter, as a number.
class QuestSubtargetCommonParameterValue : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override { HintIfUndone(); }
    void ReadData(QuestDataReader& reader) override;
    std::string _parameterName;
};

// 1 while a named player parameter holds one value.
class QuestSubtargetCommonParameterValueAsOneTarget : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override { HintIfUndone(); }
    void ReadData(QuestDataReader& reader) override;
    std::string _parameterName;
    int _parameterValue = 0;
};

// Battles fought at distinct points since the quest began. The start is kept in the profile,
// per quest, so a new profile or another quest never inherits it.
class QuestSubtargetDoBattles : public QuestSubtargetBase {
public:
    static constexpr const char* kStartCounterFormat = "DoBattlesFor-ep{0}-q{1}-StartCounter";
    int GetCurrentValue() override;

private:
    int prevValue = 0;
    int startDoBattlesPOICounts = -1;
};

// One character wearing one item (or anything in the slot of the first listed item it fills).
class QuestSubtargetEquipCharacter : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;
    std::string characterId;
    std::string equipItem;
    std::vector<std::string> orItemFromList;
};

// One character with a usable item in one of some slots.
class QuestSubtargetEquipCharacterByType : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;
    std::string characterId;
    std::vector<EquipmentType> eqTypes;
};

// Any of some characters ate since the first poll.
class QuestSubtargetFeedAnyFromCharacters : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;
    std::vector<std::string> characterId;

private:
    std::optional<std::vector<float>> initCharsEnergyValues;
};

// One character at full hit points.
class QuestSubtargetHealingCharacter : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;
    std::string characterId;
    engine::Ref<QuestHintUsingSpeedup> secondHint;
};

// The van brought near the map object of a tag, once a hint has found it; kept once reached.
class QuestSubtargetMoveTheVanToHintableTaggedMapTile : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override;
    void ActivateNow() override;
    void DeactivateNow() override;
    void OnDestroyed() override { Subscribe(false); }
    void ReadData(QuestDataReader& reader) override;
    std::string tagMapTile;
    float distance = 1.f;

private:
    void OnAdventureMapOpened(bool opened);
    void Subscribe(bool subscribe);
    engine::Ref<engine::Transform> mapTileHinted;
    bool flagCompleted = false;
    bool _subscribed = false;
};

// The van brought near the map tile nearest to a point beside it; kept once reached.
class QuestSubtargetMoveTheVanToOffsetPoint : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override;
    void ReadData(QuestDataReader& reader) override;
    engine::Vector3 offset;
    float distance = 1.f;

private:
    engine::Ref<engine::Transform> mapTileHinted;
    bool flagCompleted = false;
};

// 1 while the van stands within reach of one enemy point of interest.
class QuestSubtargetMoveToNearestPOI : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override {}
    void ReadData(QuestDataReader& reader) override;
    std::string poiId;
    float distance = 1.f;

private:
    engine::Ref<engine::Transform> poiTr;
};

// The adventure map was opened while the task was on; kept once seen, so the tasks of the camp
// in the same list can be done after coming back.
class QuestSubtargetOpenAdvMap : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override;
    void DeactivateNow() override;

private:
    bool _seen = false;
};

// The amount of one item in the stock; titled with the item's name unless given a title.
class QuestSubtargetTakedItem : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override { HintIfUndone(); }
    std::string GetTitleTextId() override;
    void ReadData(QuestDataReader& reader) override;
    std::string itemProfile;
};

// Stock items of some equipment types, and the characters wearing one.
class QuestSubtargetTakedItemType : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override { HintIfUndone(); }
    void ReadData(QuestDataReader& reader) override;
    std::vector<EquipmentType> eqTypes;
    bool includeEquipped = true;
};

// The van at a level (or above).
class QuestSubtargetVanLevel : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override { HintIfUndone(); }
    void ReadData(QuestDataReader& reader) override;
    int _vanLevel = 0;
};

// How many of some points of interest were visited, earlier visits included.
class QuestSubtargetVisitMapPOIs : public QuestSubtargetBase {
public:
    int GetCurrentValue() override;
    void ShowHint() override;
    void ActivateNow() override;
    void DeactivateNow() override;
    void OnDestroyed() override { Subscribe(false); }
    void ReadData(QuestDataReader& reader) override;
    std::vector<std::string> poiId;

private:
    void OnAdventureMapOpened(bool opened);
    void Subscribe(bool subscribe);
    int prevValue = 0;
    bool openedMapFlag = false;
    bool _subscribed = false;
};

// Enemy points visited since the quest began; the start is a player parameter per quest.
class QuestSubtargetWinEnemies : public QuestSubtargetBase {
public:
    static constexpr const char* kStartCounterFormat = "WinEnemiesFor-ep{0}-q{1}-StartCounter";
    int GetCurrentValue() override;

private:
    int prevValue = 0;
    int startVisitedEnemyPOICounts = -1;
};

} // namespace game
