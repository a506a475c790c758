/*
 * Shows how far the castle's repair has come and lets the player put resources into the active
 * phase. Refresh rebuilds the whole view from two sources: the design data gives what each phase
 * needs, and the player's castle data gives what was already applied. Pressing a resource button
 * asks the player logic to apply one item and refreshes on success; otherwise the hint system
 * offers a way to get the missing amount, and its answer comes back through a callback.
 */
#include "ui/meta/CastleRepairPopup.h"

#include <algorithm>

#include "core/GameContextRoot.h"
#include "data/hints/IHintSystem.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "data/records/CastleData.h"
#include "data/records/CastleDataProfile.h"
#include "data/records/RepairPhaseInfo.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"

namespace game {

// --- one phase ----------------------------------------------------------------------------------

const char* RepairPhaseState::Title(int phaseStateIndex) {
    // Takes a zero-based index; 2 and anything beyond it read as the third phase.
    if (phaseStateIndex == 0) return "I";
    if (phaseStateIndex == 1) return "II";
    return "III";
}

void RepairPhaseState::Setup(State state, int phaseStateIndex) {
    // The order of the backs must follow the numeric values of State, since the one whose index
    // equals the state is shown and the others are hidden.
    for (size_t i = 0; i < backs.size(); ++i) screens::Show(backs[i], static_cast<int>(i) == static_cast<int>(state));
    screens::Show(completeCheck, state == State::Completed);
    screens::SetText(phaseStateIndexTitle, Title(phaseStateIndex));
    screens::Show(phaseStateIndexTitle, state != State::Completed);
}

void RepairPhaseState::Reflect(engine::Fields& f) {
    f("backs", backs);
    f("completeCheck", completeCheck);
    f("phaseStateIndexTitle", phaseStateIndexTitle);
}

// --- the popup ----------------------------------------------------------------------------------

void CastleRepairPopup::Inject() {
    // TryResolve may leave a service empty, so the methods below check the ones they use.
    const engine::Container& services = GameContextRoot::Services();
    _gameData = services.TryResolve<IGameData>();
    _playerData = services.TryResolve<IPlayerData>();
    _playerLogic = services.TryResolve<IPlayerLogic>();
    _hintSystem = services.TryResolve<IHintSystem>();
}

void CastleRepairPopup::Setup(const PopupArgs& /*args*/) {
    Inject();
    Refresh();
}

void CastleRepairPopup::Refresh() {
    if (!_gameData || !_playerData) return;
    const CastleDataProfile& design = _gameData->CastleDataProfile();
    CastleData& castle = _playerData->CastleData();
    // A castle with no phase records is filled from the design before the active index and the
    // applied items are read.
    if (castle.RepairPhasesInfo().empty()) castle.FirstSetup(*_gameData);

    // With 1 active out of three phases, phase 0 is Completed, 1 Active and 2 Locked. An index of
    // 3 makes all three Completed, fails the range test below and hides the resource lines.
    const int active = castle.ActivePhaseIndex();
    for (size_t i = 0; i < design.RepairPhases.size() && i < phaseStates.size(); ++i) {
        RepairPhaseState* view = phaseStates[i].Get();
        if (!view) continue;
        const int index = static_cast<int>(i);
        const auto state = index < active    ? RepairPhaseState::State::Completed
                           : index == active ? RepairPhaseState::State::Active
                                             : RepairPhaseState::State::Locked;
        view->gameObject().SetActive(true);
        view->Setup(state, index);
    }
    // Views beyond the number of designed phases are hidden.
    for (size_t i = design.RepairPhases.size(); i < phaseStates.size(); ++i) {
        if (RepairPhaseState* view = phaseStates[i].Get()) view->gameObject().SetActive(false);
    }

    const bool inRange = active >= 0 && active < static_cast<int>(design.RepairPhases.size()) &&
                         active < static_cast<int>(castle.RepairPhasesInfo().size());
    const DesignItems* need = inRange ? &design.RepairPhases[active].NeedResources : nullptr;
    const auto* applied = inRange ? &castle.RepairPhasesInfo()[active].AppliedItems() : nullptr;
    // Needed and applied items are paired by position, so only positions that exist in both lists
    // are used.
    const size_t lines = need && applied ? std::min(need->size(), applied->size()) : 0;
    if (lines > phaseResourceLines.size()) {
        engine::Log::Error("The castle popup has " + std::to_string(phaseResourceLines.size()) + " resource lines for a phase of " +
                           std::to_string(lines) + " resources; the rest are not shown");
    }
    // Runs over the lines of the view rather than the resources, so lines left from a phase with
    // more resources are hidden.
    for (size_t i = 0; i < phaseResourceLines.size(); ++i) {
        const bool shown = i < lines && (*need)[i] && (*applied)[i];
        screens::Show(phaseResourceLines[i], shown);
        if (!shown) continue;
        const Item& needed = *(*need)[i];
        const int given = (*applied)[i]->Amount();
        const int total = needed.Amount();
        // The icon, check, amount, filling and button lists run parallel to the lines, but each
        // may be shorter and is checked by itself.
        if (i < phaseResourceIcons.size()) {
            if (engine::Image* icon = phaseResourceIcons[i].Get(); icon && needed.ItemProfile()) {
                icon->SetSprite(needed.ItemProfile()->IconSprite().path);
            }
        }
        if (i < phaseCheckBoxes.size()) screens::Show(phaseCheckBoxes[i], given >= total);
        if (i < phaseResourceAmounts.size()) screens::SetText(phaseResourceAmounts[i], std::to_string(given) + "/" + std::to_string(total));
        if (i < phaseCompleteFilling.size()) {
            // A need of nothing counts as done, not as a division by zero.
            const float fill = total > 0 ? std::min(1.f, static_cast<float>(given) / static_cast<float>(total)) : 1.f;
            if (engine::Image* image = phaseCompleteFilling[i].Get()) image->SetFillAmount(fill);
        }
        if (i < phaseButtons.size()) {
            // With 3 given of 5 the line reads 3/5, fills to 0.6 and keeps its button usable; at 5
            // of 5 the check appears and the button is disabled.
            if (engine::Button* button = phaseButtons[i].Get()) button->SetInteractable(given < total);
        }
    }
}

// The index is the resource's position within the active phase, the same one Refresh uses for its
// lines. A press while the popup is closing is ignored.
void CastleRepairPopup::OnButtonPressedAddResource(int resIndex) {
    IPlayerLogic* logic = _playerLogic.Get();
    if (!logic || !_gameData || !_playerData || IsClosing()) return;
    screens::SendTap("castle_add_resource");
    if (logic->RepairCastleByOneItem(resIndex, 1)) {
        Refresh();
        return;
    }
    // Not in the storage: the way to get it, or what is missing for coins.
    const CastleData& castle = _playerData->CastleData();
    const int active = castle.ActivePhaseIndex();
    const auto& phases = _gameData->CastleDataProfile().RepairPhases;
    // The failed call does not tell why it failed, so the phase and the resource index are checked
    // here before they are used on the lists.
    if (active < 0 || active >= static_cast<int>(phases.size()) || active >= static_cast<int>(castle.RepairPhasesInfo().size())) return;
    const DesignItems& need = phases[active].NeedResources;
    const auto& applied = castle.RepairPhasesInfo()[active].AppliedItems();
    if (resIndex < 0 || resIndex >= static_cast<int>(need.size()) || resIndex >= static_cast<int>(applied.size()) ||
        !need[resIndex] || !applied[resIndex]) {
        return;
    }
    // With 5 needed and 2 applied, 3 are missing and the hint is asked for 3. Nothing missing
    // means there is nothing to offer.
    const int missing = need[resIndex]->Amount() - applied[resIndex]->Amount();
    if (missing <= 0 || !_hintSystem) return;
    auto resource = std::make_shared<Item>(need[resIndex]->ItemProfile(), missing);
    engine::Ref<CastleRepairPopup> self(this);
    // The answer may come after the popup is gone, hence the Ref. Choice 1 with success applies
    // the whole missing amount in one call and redraws; choice 0 closes the popup; any other
    // answer leaves it as it is.
    _hintSystem->ShowNoResourcesHintForCastleRepair(resource, [self, resIndex, missing](int choice, bool success) {
        CastleRepairPopup* popup = self.Get();
        if (!popup) return;
        if (choice == 1 && success) {
            if (IPlayerLogic* player = popup->_playerLogic.Get()) player->RepairCastleByOneItem(resIndex, missing);
            popup->Refresh();
        } else if (choice == 0) {
            popup->OnPressedClosePopup();
        }
    });
}

void CastleRepairPopup::Reflect(engine::Fields& f) {
    // The base popup's own fields have to be reflected too, or they would not be bound.
    BasePopup::Reflect(f);
    f("phaseStates", phaseStates);
    f("phaseResourceLines", phaseResourceLines);
    f("phaseResourceIcons", phaseResourceIcons);
    f("phaseCheckBoxes", phaseCheckBoxes);
    f("phaseCompleteFilling", phaseCompleteFilling);
    f("phaseResourceAmounts", phaseResourceAmounts);
    f("phaseButtons", phaseButtons);
    f.Method("OnButtonPressedAddResource", &CastleRepairPopup::OnButtonPressedAddResource);
}

} // namespace game
