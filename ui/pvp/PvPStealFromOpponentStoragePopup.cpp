/*
 * Builds and drives the loot screen of a raid, where stacks move between the opponent's storage
 * and the slots of the characters that fought. Setup copies the scene templates into views and
 * fills the board in the same order, so a position in a view list is also the position in the
 * board. A click is turned into such a position and handed to the board, which decides whether the
 * stack moves. The views hold no loot state of their own: after a successful move Refresh redraws
 * them from the board.
 */
#include "ui/pvp/PvPStealFromOpponentStoragePopup.h"

#include <algorithm>

#include "core/GameContextRoot.h"
#include "core/IGameFactory.h"
#include "data/items/CharacterProfile.h"
#include "data/items/StorageSlot.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/PvPData.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "ui/ScreenHelpers.h"
#include "ui/camp/popups/StorageSlotView.h"

namespace game {

// --- a character's line -------------------------------------------------------------------------

void UIPvPCharacterLine::Setup(const CharacterData& charData, int rewardSlotsPerChar) {
    _charId = charData.Id();
    // Exactly zero health counts as fallen. PvPStealFromOpponentStoragePopup::Setup repeats this
    // test for the board, so the two must change together or the views and the board would
    // disagree on locked slots.
    const bool fell = charData.AfterBattleHp() <= 0.f;
    if (engine::Image* icon = charIcon.Get()) {
        if (const CharacterProfile* profile = charData.Profile()) icon->SetSprite(profile->IconSprite().path);
        if (fell) icon->SetColor({1.f, 0.f, 0.f, 1.f});
    }
    StorageSlotView* slotTemplate = activeSlotTemplate.Get();
    if (!slotTemplate) return;
    for (int i = 0; i < PvPLootBoard::COUNT_SLOTS; ++i) {
        engine::GameObject* copy = engine::Instantiate(slotTemplate->gameObject(), slotTemplate->transform().parent());
        if (!copy) continue;
        copy->SetName("Slot_" + std::to_string(i));
        copy->SetActive(true);
        if (auto* view = copy->GetComponent<StorageSlotView>()) {
            view->SetEmpty();
            // With rewardSlotsPerChar at 2, a survivor has slots 0 and 1 open and the rest locked
            // from index 2 on; a fallen character has them all locked.
            view->SetLocked(fell || i >= rewardSlotsPerChar);
            _slots.push_back(view);
        }
    }
    slotTemplate->gameObject().SetActive(false);
}

// Only the scene references are listed; the id and the slot views are filled at run time by Setup.
void UIPvPCharacterLine::Reflect(engine::Fields& f) {
    f("charIcon", charIcon);
    f("activeSlotTemplate", activeSlotTemplate);
}

// --- the popup ----------------------------------------------------------------------------------

PvPStealFromOpponentStoragePopup::PvPStealFromOpponentStoragePopup() = default;
// Defined here because the header only forward-declares StorageSlot, and destroying the unique_ptr
// map needs the complete type.
PvPStealFromOpponentStoragePopup::~PvPStealFromOpponentStoragePopup() = default;

// Lists are appended to and not cleared first, so this expects to run once per popup.
void PvPStealFromOpponentStoragePopup::Setup(const PopupArgs& args) {
    const engine::Container& services = GameContextRoot::Services();
    _playerData = services.TryResolve<IPlayerData>();
    _gameFactory = services.TryResolve<IGameFactory>();
    if (!args.empty()) {
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the
        // argument must hold exactly this shared_ptr type. Otherwise the reward stays null and the
        // opponent's side is built with no items and no slots.
        if (const auto* reward = std::any_cast<std::shared_ptr<PvPDataReward>>(&args[0])) pvpDataReward = *reward;
    }
    if (!_playerData) return;
    const PvPData& pvp = _playerData->PvPData();

    if (UIPvPCharacterLine* lineTemplate = unitLineTemplate.Get()) {
        for (const std::string& id : pvp.CharsInBattle()) {
            const CharacterData* character = nullptr;
            for (const CharacterData* c : _playerData->Characters()) {
                // The loop does not stop at a match, so the last character with this id wins.
                if (c && c->Id() == id) character = c;
            }
            // A character the profile no longer has carries nothing and gets no line.
            if (!character) {
                engine::Log::Warning("The raid's character " + id + " is not in the group any more");
                continue;
            }
            engine::GameObject* copy = engine::Instantiate(lineTemplate->gameObject(), lineTemplate->transform().parent());
            if (!copy) continue;
            copy->SetName("Line_" + id);
            copy->SetActive(true);
            auto* line = copy->GetComponent<UIPvPCharacterLine>();
            if (!line) continue;
            line->Setup(*character, pvp.RewardSlotsPerChar());
            // The board line is added in the same pass as the view line below, after every check
            // that can skip a character. Refresh and OnOwnSlotClicked use one index for both
            // lists.
            _board.AddLine(id, character->AfterBattleHp() <= 0.f, pvp.RewardSlotsPerChar());
            for (StorageSlotView* view : line->Slots()) {
                view->OnClicked.Subscribe([this](StorageSlotView* v) { OnOwnSlotClicked(v); }).AddTo(view);
            }
            unitLines.push_back(line);
        }
        lineTemplate->gameObject().SetActive(false);
    }

    const std::vector<ItemPtr> items = pvpDataReward ? pvpDataReward->Items() : std::vector<ItemPtr>{};
    const int freeSlots = pvpDataReward ? pvpDataReward->FreeSlots() : 0;
    _board.SetOpponentStorage(items, freeSlots);
    if (StorageSlotView* slotTemplate = itemSlotTemplate.Get()) {
        for (int i = 0; i < freeSlots; ++i) {
            engine::GameObject* copy = engine::Instantiate(slotTemplate->gameObject(), slotTemplate->transform().parent());
            if (!copy) continue;
            copy->SetName("Slot_" + std::to_string(i));
            copy->SetActive(true);
            if (auto* view = copy->GetComponent<StorageSlotView>()) {
                view->SetLocked(false);
                view->OnClicked.Subscribe([this](StorageSlotView* v) { OnOpponentSlotClicked(v); }).AddTo(view);
                oppStorageSlots.push_back(view);
            }
        }
        slotTemplate->gameObject().SetActive(false);
    }
    // Display slots are keyed by item pointer, not by position, so a stack keeps its entry
    // wherever the board puts it.
    for (const PvPLootBoard::Slot& slot : _board.Opponent()) {
        if (!slot.item) continue;
        auto display = std::make_unique<StorageSlot>(*slot.item);
        display->AddToStack(slot.item->Amount());
        _displaySlots[slot.item.get()] = std::move(display);
    }
    // Comes last because it needs the board, the views and the display slots.
    Refresh();
}

void PvPStealFromOpponentStoragePopup::ShowSlot(StorageSlotView* view, const PvPLootBoard::Slot& slot) {
    if (!view) return;
    if (slot.locked) {
        view->SetLocked(true);
        return;
    }
    // An empty slot and an item without a display entry both end up as end(), and the view is then
    // shown empty.
    const auto display = slot.item ? _displaySlots.find(slot.item.get()) : _displaySlots.end();
    if (display == _displaySlots.end()) view->SetEmpty();
    else view->Setup(display->second.get(), slot.item);
}

// Each loop stops at the shorter list: 4 views against 3 board slots draws 3.
void PvPStealFromOpponentStoragePopup::Refresh() {
    const std::vector<PvPLootBoard::Line>& lines = _board.Lines();
    for (size_t l = 0; l < lines.size() && l < unitLines.size(); ++l) {
        const std::vector<StorageSlotView*>& views = unitLines[l]->Slots();
        for (size_t s = 0; s < views.size() && s < lines[l].slots.size(); ++s) ShowSlot(views[s], lines[l].slots[s]);
    }
    const std::vector<PvPLootBoard::Slot>& opponent = _board.Opponent();
    for (size_t i = 0; i < oppStorageSlots.size() && i < opponent.size(); ++i) ShowSlot(oppStorageSlots[i], opponent[i]);
}

void PvPStealFromOpponentStoragePopup::OnOpponentSlotClicked(StorageSlotView* view) {
    if (IsClosing()) return;
    const auto it = std::find(oppStorageSlots.begin(), oppStorageSlots.end(), view);
    if (it == oppStorageSlots.end()) return;
    // The view's offset in the list is the board's slot index, so the third view asks for slot 2.
    const PvPLootBoard::Move move = _board.TakeFromOpponent(static_cast<size_t>(it - oppStorageSlots.begin()));
    if (move == PvPLootBoard::Move::NoFreeSlot && _gameFactory) {
        _gameFactory->CreateInfoPopup(screens::Localized("text-id-pvp-loot-no-free-slots"));
    }
    if (move == PvPLootBoard::Move::Moved) Refresh();
}

// The clicked view may belong to any line, so the lines are searched in turn. A hit at position 2
// of the second line becomes ReturnToOpponent(1, 2), and the search ends there whatever the board
// answers.
void PvPStealFromOpponentStoragePopup::OnOwnSlotClicked(StorageSlotView* view) {
    if (IsClosing()) return;
    for (size_t l = 0; l < unitLines.size(); ++l) {
        const std::vector<StorageSlotView*>& views = unitLines[l]->Slots();
        const auto it = std::find(views.begin(), views.end(), view);
        if (it == views.end()) continue;
        const PvPLootBoard::Move move = _board.ReturnToOpponent(l, static_cast<size_t>(it - views.begin()));
        if (move == PvPLootBoard::Move::NoFreeSlot) engine::Log::Info("The opponent's storage has no free slot for the stack");
        if (move == PvPLootBoard::Move::Moved) Refresh();
        return;
    }
}

void PvPStealFromOpponentStoragePopup::Reflect(engine::Fields& f) {
    // Keeps the base popup's own fields bound along with the two templates.
    BasePopup::Reflect(f);
    f("unitLineTemplate", unitLineTemplate);
    f("itemSlotTemplate", itemSlotTemplate);
}

} // namespace game
