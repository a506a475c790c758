#pragma once
#include <string_view>
#include <vector>

#include "core/popups/BasePopup.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class IGameData;
class IHintSystem;
class IPlayerData;
class IPlayerLogic;

// One repair phase of the castle in the repair popup: done, under way or still locked.
class RepairPhaseState : public engine::Component {
public:
    enum class State { Active = 0, Completed = 1, Locked = 2 };

    void Setup(State state, int phaseStateIndex);
    // "I", "II", and "III" for every phase after the second.
    static const char* Title(int phaseStateIndex);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    std::vector<engine::Ref<engine::GameObject>> backs;   // one per state, by its value
    engine::Ref<engine::GameObject> completeCheck;
    engine::Ref<engine::Text> phaseStateIndexTitle;
};

// The castle on the adventure map, repaired in phases: each needs a few resources, handed over
// one unit per tap from the storage. A resource the storage lacks offers the way to get it, or
// to buy what is missing.
class CastleRepairPopup : public BasePopup {
public:
    static constexpr std::string_view kPath = "UI/Popups/Castle/CastleRepairPopup";

    // Shows the phases and the active one's lines; again after every hand-over.
    void Setup(const PopupArgs& args) override;
    void OnButtonPressedAddResource(int resIndex);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    void Refresh();

    engine::Ref<IGameData> _gameData;
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IHintSystem> _hintSystem;

    std::vector<engine::Ref<RepairPhaseState>> phaseStates;
    std::vector<engine::Ref<engine::GameObject>> phaseResourceLines;   // a line shows while its resource exists
    std::vector<engine::Ref<engine::Image>> phaseResourceIcons;
    std::vector<engine::Ref<engine::GameObject>> phaseCheckBoxes;
    std::vector<engine::Ref<engine::Image>> phaseCompleteFilling;
    std::vector<engine::Ref<engine::Text>> phaseResourceAmounts;
    std::vector<engine::Ref<engine::Button>> phaseButtons;
};

} // namespace game
