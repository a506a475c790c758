#pragma once
#include <string>
#include <vector>

#include "data/items/IItem.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/Event.h"
#include "engine/rx/ReactiveProperty.h"

namespace game {

class IPlayerData;

enum class QuestTargetHintMode { Default = 0, MoveCameraAndHideScreen = 1 };

// One measurable thing a quest asks of the player. The quest panel shows it; the player service
// asks it whether it is met.
class IQuestTarget {
public:
    virtual ~IQuestTarget() = default;

    // Raised with true when the target has just become active, false when it stops.
    virtual engine::Event<bool>& OnChangeActivity() = 0;
    virtual const std::string& TitleId() const = 0;
    virtual QuestTargetHintMode HintMode() const = 0;
    virtual const engine::IReadOnlyReactiveProperty<int>& CurrentValue() const = 0;
    virtual int TargetValue() const = 0;
    virtual bool IsActive() const = 0;
    virtual void SetIsActive(bool active) = 0;
    // Some kinds move their own state forward while answering, so this is not free of effects.
    virtual bool IsCompleted(const IPlayerData& playerData) = 0;
    virtual void ShowHint() = 0;
    virtual void ShowHintByUser() = 0;
};

// The quest panel's view of a target made of several task lines.
class IQuestTargetDoTasks {
public:
    virtual ~IQuestTargetDoTasks() = default;
    virtual std::vector<std::string> TaskNames() = 0;      // localised, one per line
    virtual std::vector<int> TaskCountsCurrent() = 0;
    virtual std::vector<int> TaskCountsTotal() = 0;
};

// The quest panel's view of a target that collects items.
class IQuestTargetTakeResources {
public:
    virtual ~IQuestTargetTakeResources() = default;
    virtual std::vector<ItemPtr> NeedItems() = 0;
    virtual std::vector<int> TakedItems() = 0;             // held of each needed item
    virtual bool ShowListItemsFor1Item() const = 0;
};

} // namespace game

template <>
struct engine::EnumNames<game::QuestTargetHintMode> {
    using E = game::QuestTargetHintMode;
    static constexpr engine::EnumEntry<E> entries[] = {
        {E::Default, "Default"},
        {E::MoveCameraAndHideScreen, "MoveCameraAndHideScreen"},
    };
};
