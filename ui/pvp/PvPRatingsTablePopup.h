#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/popups/BasePopup.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class IGameController;
class IGameFactory;
class IPlayerData;
class IPlayerLogic;
class PvPRatingsData;
class PvPRatingsDataItem;

// One row of the ratings table: place, name and rating; the player's own row is highlighted.
class PvPRatingsTableLine : public engine::Component {
public:
    static constexpr int kShownPlaces = 30;

    // The place shown for a row at that index: its rank, or "-" past the shown places.
    static std::string PlaceText(int index);
    void Setup(int index, const PvPRatingsDataItem& item);

    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Text> playerPlace;
    engine::Ref<engine::Text> playerName;
    engine::Ref<engine::Text> battleScore;
    engine::Ref<engine::Image> back;
    engine::Ref<engine::GameObject> meHighLigthting;
};

// The ratings table of the thirty made-up players and the player, with the player's own row
// pinned below the list, and the way to the opponent search.
class PvPRatingsTablePopup : public BasePopup {
public:
    static constexpr std::string_view kPath = "UI/Popups/PvP/PvPRatingsTablePopup";

    void Setup(const PopupArgs& args) override;
    // The rows of a loaded table (the first thirty, and the player's own pinned).
    void SetupView(const PvPRatingsData& table);
    void OnPressedButtonFindOpponent();

    void Reflect(engine::Fields& f) override;

private:
    static engine::Task<void> LoadDataAndSetupView(engine::Ref<PvPRatingsTablePopup> self);

    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IGameFactory> _gameFactory;
    engine::Ref<IGameController> _gameController;
    engine::Ref<PvPRatingsTableLine> lineTemplate;
    engine::Ref<PvPRatingsTableLine> lineTemplateMe;
    std::vector<engine::Ref<engine::GameObject>> enableDisableViewFindOpponentButton;
    std::vector<engine::Ref<engine::GameObject>> _lines;
};

} // namespace game
