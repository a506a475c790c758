#pragma once
#include <string>
#include <vector>

#include "data/items/IItem.h"
#include "data/quests/IQuestTarget.h"
#include "engine/rx/Event.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/scene/Component.h"

namespace game {

// Hit points that count as fully healed: a half point short of the most still is (healing ends
// on a whole-second tick).
inline constexpr float kQuestFullHp = 1000.f - 0.5f;

class IGameController;
class IGameData;
class IGameFactory;
class IHintSystem;
class IPlayerData;
class IPlayerLogic;
class IQuestHints;
class IUISystem;
class QuestDataReader;

// What every quest target shares: the services it asks, switching on and off (with the
// "QuestStart"/"QuestFinish" analytics), the hint again when the player comes back from the
// adventure map, and the camera glide to the hint on the player's request. Kinds keep their
// progress in the current value; targets save nothing, and measure their progress anew after a
// restart.
class QuestTargetBase : public engine::Component, public IQuestTarget {
public:
    // IQuestTarget
    engine::Event<bool>& OnChangeActivity() override { return _onChangeActivity; }
    const std::string& TitleId() const override { return _titleId; }
    QuestTargetHintMode HintMode() const override { return _hintMode; }
    const engine::IReadOnlyReactiveProperty<int>& CurrentValue() const override { return _currentValue; }
    int TargetValue() const override { return 0; }
    bool IsActive() const override { return isActive; }
    // A set to the value the target already has changes nothing: the activation would otherwise
    // subscribe its map reaction twice and report the start again.
    void SetIsActive(bool active) override;
    bool IsCompleted(const IPlayerData& playerData) override;
    void ShowHint() override {}
    void ShowHintByUser() override;

    // the quest table: the kind's own fields, every id checked (titleId and hintMode are read by
    // the table for every kind)
    virtual void ReadData(QuestDataReader& reader) { (void)reader; }
    void SetTitle(std::string titleId, QuestTargetHintMode hintMode) {
        _titleId = std::move(titleId);
        _hintMode = hintMode;
    }

    // "<episode object>_<quest object>": the quest this target belongs to, for analytics.
    std::string QuestId() const;

    // engine
    // The services are asked for when the target is first used (switched on, asked, shown), not
    // when its object starts: the quest table's objects also live in scenes without services.
    void OnDestroyed() override;

protected:
    virtual void OnAdventureMapOpen(bool opened);
    virtual void OnActivateNow();
    virtual void OnDeactivateNow();

    // Fills the service fields from the container; a service the scene lacks stays null.
    void Inject();
    void ClearAllHintPointers();
    void SetCurrent(int value) { _currentValue.SetValue(value); }
    int Current() const { return _currentValue.Value(); }
    // Whether the adventure map is the scene being shown.
    bool AdventureMapIsOpen() const;

    IPlayerData* playerData = nullptr;
    IGameData* gameData = nullptr;
    IPlayerLogic* _playerLogic = nullptr;
    IHintSystem* _hintSystem = nullptr;
    IQuestHints* _questHints = nullptr;
    IGameController* _gameController = nullptr;
    IGameFactory* _gameFactory = nullptr;
    IUISystem* _uiSystem = nullptr;

    bool isActive = false;

private:
    void SubscribeMap(bool subscribe);
    void ShowHintInLocation();

    engine::Event<bool> _onChangeActivity;
    std::string _titleId;
    QuestTargetHintMode _hintMode = QuestTargetHintMode::Default;
    engine::ReactiveProperty<int> _currentValue{0};
    bool _mapSubscribed = false;
};

} // namespace game
