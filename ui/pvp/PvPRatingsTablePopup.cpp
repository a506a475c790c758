/*
 * Shows the PvP ratings and leads on to the opponent search. Setup fetches the services, picks the
 * button view for the current PvP state and starts the load. LoadDataAndSetupView waits for the
 * table and passes it to SetupView, which clones the template for each listed place and fills the
 * pinned row for the player. Until then the pinned row stays hidden.
 */
#include "ui/pvp/PvPRatingsTablePopup.h"

#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/PvPData.h"
#include "data/saves/PvPRatingsData.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"
#include "ui/meta/AdventureMapUI.h"

namespace game {

// --- one row ------------------------------------------------------------------------------------

std::string PvPRatingsTableLine::PlaceText(int index) {
    // Indices count from zero: 29 reads "30", and 30 is the first to read "-".
    return index >= kShownPlaces ? std::string("-") : std::to_string(index + 1);
}

void PvPRatingsTableLine::Setup(int index, const PvPRatingsDataItem& item) {
    screens::Show(meHighLigthting, item.Me());
    screens::SetText(playerPlace, PlaceText(index));
    screens::SetText(playerName, item.PlayerName());
    screens::SetText(battleScore, std::to_string(item.BattleRating()));
    // Alternate rows a shade darker.
    const float x = index % 2 == 0 ? 1.f : 0.8f;
    // Index 0, the first place, gets 1.0 and index 1 gets 0.8. The pinned row is set up with the
    // same index as the player's row in the list, so both have the same shade.
    if (engine::Image* image = back.Get()) image->SetColor({x, x, x, 1.f});
}

void PvPRatingsTableLine::Reflect(engine::Fields& f) {
    f("playerPlace", playerPlace);
    f("playerName", playerName);
    f("battleScore", battleScore);
    f("back", back);
    f("meHighLigthting", meHighLigthting);
}

// --- the popup ----------------------------------------------------------------------------------

void PvPRatingsTablePopup::Setup(const PopupArgs& /*args*/) {
    const engine::Container& services = GameContextRoot::Services();
    _playerData = services.TryResolve<IPlayerData>();
    _playerLogic = services.TryResolve<IPlayerLogic>();
    _gameFactory = services.TryResolve<IGameFactory>();
    _gameController = services.TryResolve<IGameController>();
    const bool active = _playerData && PvPData::IsActive(*_playerData);
    // The first entry is shown while PvP is active and the second while it is not. With fewer than
    // two entries neither is touched.
    if (enableDisableViewFindOpponentButton.size() >= 2) {
        screens::Show(enableDisableViewFindOpponentButton[0], active);
        screens::Show(enableDisableViewFindOpponentButton[1], !active);
    }
    if (PvPRatingsTableLine* me = lineTemplateMe.Get()) me->gameObject().SetActive(false);
    if (_playerLogic) RunAsync(LoadDataAndSetupView(engine::Ref<PvPRatingsTablePopup>(this)));
}

// Static, with the popup passed as a Ref by value, because the popup may be destroyed while the
// load is pending. The coroutine keeps its own Ref and tests it after the wait; a plain this
// pointer could not be tested.
engine::Task<void> PvPRatingsTablePopup::LoadDataAndSetupView(engine::Ref<PvPRatingsTablePopup> self) {
    engine::Task<std::shared_ptr<PvPRatingsData>> load = self->_playerLogic->LoadPvPRatingsTable();
    std::shared_ptr<PvPRatingsData> table = co_await std::move(load);
    if (self && table) self->SetupView(*table);
}

void PvPRatingsTablePopup::SetupView(const PvPRatingsData& table) {
    PvPRatingsTableLine* rowTemplate = lineTemplate.Get();
    // Clears the copies of an earlier call, so a second table replaces the first instead of adding
    // to it.
    for (engine::Ref<engine::GameObject>& line : _lines) {
        if (line) scene().Destroy(*line);
    }
    _lines.clear();
    const std::vector<PvPRatingsDataItem>& rows = table.Items();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int index = static_cast<int>(i);
        // Rows past the thirtieth get no copy, but the loop runs on because the player may be
        // among them. At index 34 the player appears in the pinned row alone, with "-" as the
        // place; at index 4 both in the list and pinned, as "5".
        if (rowTemplate && index < PvPRatingsTableLine::kShownPlaces) {
            engine::GameObject* copy = engine::Instantiate(rowTemplate->gameObject(), rowTemplate->transform().parent());
            if (copy) {
                copy->SetName("Line_" + std::to_string(index + 1));
                // The template is inactive once SetupView has run, so a copy made by a later call
                // has to be switched on itself.
                copy->SetActive(true);
                if (auto* line = copy->GetComponent<PvPRatingsTableLine>()) line->Setup(index, rows[i]);
                _lines.emplace_back(copy);
            }
        }
        if (rows[i].Me()) {
            if (PvPRatingsTableLine* me = lineTemplateMe.Get()) {
                me->gameObject().SetActive(true);
                me->Setup(index, rows[i]);
            }
        }
    }
    // The template sits in the list among its copies and would show as an extra row.
    if (rowTemplate) rowTemplate->gameObject().SetActive(false);
}

void PvPRatingsTablePopup::OnPressedButtonFindOpponent() {
    if (IsClosing()) return;
    // Asks for the PvP state again instead of relying on what Setup found, since it may have
    // changed while the popup was open. When inactive, the popup stays open and an info popup
    // explains why.
    if (_playerData && PvPData::IsActive(*_playerData)) {
        // Points the player at the map's scan button, which this popup covers.
        if (_gameController) {
            if (engine::GameObject* map = _gameController->AdventureMapController()) {
                if (auto* ui = map->GetComponentInChildren<AdventureMapUI>()) ui->SetHighlightPvPButtonActive(true);
            }
        }
        OnPressedClosePopup();
    } else if (_gameFactory) {
        _gameFactory->CreateInfoPopup(screens::Localized("text-id-pvp-mechanic-will-open-later"));
    }
}

void PvPRatingsTablePopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("lineTemplate", lineTemplate);
    f("lineTemplateMe", lineTemplateMe);
    f("enableDisableViewFindOpponentButton", enableDisableViewFindOpponentButton);
    f.Method("OnPressedButtonFindOpponent", &PvPRatingsTablePopup::OnPressedButtonFindOpponent);
}

} // namespace game
