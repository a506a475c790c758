#pragma once
#include <string>

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace game {

// What the step-by-step quest hints need of the camp screens they lead the player through. The
// screens implement these views; a hint finds them in the scene or among the open popups.

// An entry of the order strip.
class IQuestHintOrderEntry {
public:
    virtual ~IQuestHintOrderEntry() = default;
    virtual std::string QuestHintOrderId() const = 0;
    // The character working on the order; "" when nobody does.
    virtual std::string QuestHintActorId() const = 0;
    virtual engine::Button* QuestHintButton() = 0;
    virtual void ShowSelectedEffect(bool show) = 0;
};

// The popup of actions on one order.
class IQuestHintOrderActionsPopup {
public:
    virtual ~IQuestHintOrderActionsPopup() = default;
    virtual engine::Button* FinishOrderNowButton() = 0;
};

// The medical tent's popup.
class IQuestHintMedicalTentPopup {
public:
    virtual ~IQuestHintMedicalTentPopup() = default;
    virtual engine::Button* UseSpeedupsButton() = 0;
    virtual void ActivateHighlightForUseSpeedups(bool active) = 0;
};

// The popup that spends speed-ups on an order.
class IQuestHintSpeedupPopup {
public:
    virtual ~IQuestHintSpeedupPopup() = default;
    virtual engine::Button* UseButton() = 0;
    virtual void ActivateHighlightForUseButton(bool active) = 0;
};

} // namespace game

namespace game {

// An enemy point of interest of the adventure map, as the quests that lead the van to it see it.
class IQuestMapEnemyPoint {
public:
    virtual ~IQuestMapEnemyPoint() = default;
    virtual std::string QuestPointId() const = 0;
};

} // namespace game
