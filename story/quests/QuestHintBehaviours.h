#pragma once
#include <any>
#include <string>
#include <vector>

#include "data/camp/MiningType.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace game {

class BasePopup;
class GameController;
class IGameController;
class IGameData;
class IHintSystem;
class IPlayerData;
class IPlayerLogic;
class IQuestHintMedicalTentPopup;
class IQuestHintOrderActionsPopup;
class IQuestHintOrderEntry;
class IQuestHintSpeedupPopup;
class IQuestHints;
class IUISystem;
class QuestDataReader;

// How to guide the player to one kind of task. Its owner (a subtarget or a quest target) fills
// its arguments, asks it to Show and, when the task is switched off, to Clear. Nothing is saved.
class QuestHintBehaviourBase : public engine::Component {
public:
    virtual void Setup(const std::vector<std::any>& args) { (void)args; }
    virtual void Show() {}
    virtual void Clear() {}

    // the quest table: the kind's own fields
    virtual void ReadData(QuestDataReader& reader) { (void)reader; }

protected:
    // Fills the services; the base has no start-up of its own, so each operation asks first.
    void Inject();
    void ClearAllHintPointers();
    bool AdventureMapIsOpen() const;

    IHintSystem* _hintSystem = nullptr;
    IQuestHints* _questHints = nullptr;
    IPlayerData* _playerData = nullptr;
    IPlayerLogic* _playerLogic = nullptr;
    IGameData* _gameData = nullptr;
    IGameController* _gameController = nullptr;
    IUISystem* _uiSystem = nullptr;
};

// The nearest enemy point on the map, or the map button from the camp.
class QuestHintAdvMapShowNearestEnemy : public QuestHintBehaviourBase {
public:
    void Show() override;
    void Clear() override;

private:
    bool _shown = false;
};

// One point of interest on the map.
class QuestHintAdvMapShowPOI : public QuestHintBehaviourBase {
public:
    void Show() override;
    void Clear() override;
    void SetCurrentPOI(std::string poiId) { curPOIId = std::move(poiId); }
    void ReadData(QuestDataReader& reader) override;

    std::string curPOIId;
};

// A camp building of one kind that crafts.
class QuestHintCraftAnyInBuilding : public QuestHintBehaviourBase {
public:
    void Show() override;
    void Clear() override;
    void ReadData(QuestDataReader& reader) override;

    std::string building;
};

// A character who should wear one of some items.
class QuestHintEquipCharacter : public QuestHintBehaviourBase {
public:
    // (character id, one item id or a list of them[, how many must be worn])
    void Setup(const std::vector<std::any>& args) override;
    void Show() override;
    void Clear() override;
    void ReadData(QuestDataReader& reader) override;

    bool _showDim = true;
    std::string characterId;
    std::vector<std::string> eqItemProfiles;
    int needTotal = 1;
};

// Characters who should eat, then the first food of the picker.
class QuestHintFeedCharacters : public QuestHintBehaviourBase {
public:
    void Setup(std::vector<std::string> charIds) { characterIds = std::move(charIds); }
    void Show() override;
    void Clear() override;
    void ReadData(QuestDataReader& reader) override;

    bool _showDim = false;
    std::vector<std::string> characterIds;

private:
    void Scan();
    bool _shown = false;
};

// Leads through the order strip and the order's actions popup to finishing one order at once.
// States: -1 looking for the order, 0 its entry raised, 1 looking for the actions popup, 2 the
// finish button raised, 3 the button pressed.
class QuestHintFinishOrderForFree : public QuestHintBehaviourBase {
public:
    // (order id)
    void Setup(const std::vector<std::any>& args) override;
    void Show() override;
    void Clear() override;
    int HintState() const { return hintState; }

    std::string orderId;

private:
    void Scan();
    void OnEntryClick();
    void OnFinishClick();
    void OnActionsPopupClosed();
    void LowerEntry();
    void LowerFinishButton();

    int hintState = -1;
    engine::Ref<engine::Component> targetOrder;       // the raised strip entry
    engine::Ref<engine::Component> _clickedEntry;     // the entry whose click is heard, kept to unsubscribe
    engine::Ref<engine::Button> _finishButton;
    engine::Ref<BasePopup> _actionsPopup;
};

// The healing building, for one character.
class QuestHintHealCharacter : public QuestHintBehaviourBase {
public:
    void Setup(std::string charId) { characterId = std::move(charId); }
    void Show() override;
    void Clear() override;
    void ReadData(QuestDataReader& reader) override;

    std::string characterId;
};

// A number of camp resources of one mining kind, until the player opens one's bubble.
class QuestHintShowResourcesMiningType : public QuestHintBehaviourBase {
public:
    void Show() override;
    void Clear() override;
    void OnDeactivate() override;
    void ReadData(QuestDataReader& reader) override;

    MiningType miningType = MiningType::TakeFromGround;
    int count = 1;
    std::vector<std::string> onlyForTags;

private:
    void OnPopupOpened(std::string popupName, engine::GameObject* popup);
    void Subscribe(bool subscribe);
    bool _subscribed = false;
};

// Leads through the medical tent's speed-up button and the speed-up popup's use button.
// States: -1 waiting for the tent, 0 its button raised, 1 waiting for the speed-up popup, 2 its
// use button raised, 3 done.
class QuestHintUsingSpeedup : public QuestHintBehaviourBase {
public:
    void Show() override;
    void Clear() override;
    void OnDeactivate() override { Clear(); }
    int HintState() const { return hintState; }

private:
    void Scan();
    void OnTentButtonClick();
    void OnUseButtonClick();
    void OnTentClosed();
    void OnSpeedupClosed();
    void UndoTent();
    void UndoSpeedup();

    int hintState = -1;
    engine::Ref<engine::Button> buttonSpeedup;        // the tent's speed-up button while raised
    engine::Ref<BasePopup> medicalTentPopup;
    engine::Ref<BasePopup> orderSpeedupPopup;
    engine::Ref<engine::Button> buttonSpeedupUse;     // the speed-up popup's use button while raised
};

} // namespace game
