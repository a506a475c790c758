#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/items/IItem.h"
#include "data/items/ItemEnums.h"
#include "engine/async/Result.h"
#include "engine/async/Task.h"
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"

namespace game {

class ActionParameter;
class EquipmentItemProfile;
class ItemProfile;
class GameLoadingOperation;
class IGameStage;

// Every change of the player's profile goes through this service. Only the start-up members are
// declared so far; the rest join with the operations that need them.
class IPlayerLogic {
public:
    virtual ~IPlayerLogic() = default;

    // start-up
    // True while Setup runs: item counters ignore the items the set-up moves around.
    virtual bool SetupProcessingNow() const = 0;
    // Loads the design data and the profile, reporting its progress into `loadingOperation`.
    virtual engine::Task<engine::Result<void>> Setup(std::shared_ptr<GameLoadingOperation> loadingOperation) = 0;
    // Makes the profile in memory a new player's; it does not save.
    virtual void ResetPlayerProfile() = 0;

    // characters
    // The profile's battle power from its characters' (those healing count 0).
    virtual void RecalculateBattlePower() = 0;
    // Finishes the set-up in the scene once a stage exists (a few frames later).
    virtual void UpdateAfterChangingStage(engine::Ref<IGameStage> stage) = 0;

    // progress
    // Experience from a finished quest: levels gained carry the rest over; the row of the level
    // just left grants its reward. Below 1: nothing at all.
    virtual void AddExperience(int exp) = 0;
    virtual void SetScenarioStep(int step) = 0;
    virtual void StartQuest(int epIndex, int qIndex) = 0;
    // The quest's experience, then a save.
    virtual void ApplyQuest(int epIndex, int qIndex) = 0;
    // Every target of the quest is there and met (a quest without targets is met); no such
    // quest: false.
    virtual bool QuestCompleted(int epIndex, int qIndex) = 0;
    virtual void SetPlayerName(std::string name) = 0;

    // named parameters and custom objects
    // "" when the name is missing.
    virtual std::string GetParameterValue(std::string_view name) const = 0;
    // 0 when the value is missing or not an integer.
    virtual int GetParameterValueInt(std::string_view name) const = 0;
    virtual void SetParameter(std::string_view name, std::string value, bool saveNow) = 0;
    // A finished order's story effects, in order, then one save; null: nothing.
    virtual void ProcessingActionParameters(const std::vector<ActionParameter>* parameters) = 0;
    // An id without a record changes nothing.
    virtual void ChangeCustomObjectState(std::string_view id, int newState) = 0;
    // -1 when there is no record with that id.
    virtual int GetCustomObjectState(std::string_view id) const = 0;
    virtual void AddRemovedResourse(std::string resId) = 0;

    // equipment and tools
    virtual bool EquipItem(std::string_view charId, const ItemPtr& item) = 0;
    virtual void SetDamageForTool(std::string_view charId, EquipmentType equipmentType, float damageValue) = 0;
    // True when a character wears such equipment (Nothing: any character) or the stock holds it;
    // otherwise false with the design data's equipment of that type in `retRequiredTool`.
    virtual bool ExistRequiredTool(EquipmentType equipmentType, const EquipmentItemProfile*& retRequiredTool,
                                   bool toolIsBrokenIsToolNotExist) const = 0;
    virtual void IncrementCreatedToolCount(const ItemProfile* createdItemProfile) = 0;
    virtual std::string GetCharacterIdFromCharacterItem(std::string_view charItemId) const = 0;

    // adventure map
    // Marks the stored tile at pos as used by the camp; false when no tile is stored there.
    virtual bool SetUsingMapTile(engine::Vector2Int pos) = 0;
};

} // namespace game
