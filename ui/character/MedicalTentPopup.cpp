/*
 * Shows the tent's beds and the details of the selected one, and sends healing requests to the
 * player logic. Setup builds the row of beds and selects the first through the same handler as a
 * tap; that handler either shows a patient and watches its hit points or falls back to the
 * description. When the watched patient is whole, the row is built anew. The speed-up popup takes
 * this screen's place while it is open, and its events bring the chosen items or a finish request
 * back to the selected patient.
 */
#include "ui/character/MedicalTentPopup.h"

#include <cmath>

#include "characters/CharacterView.h"
#include "core/CommonEvent.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "core/MessageBase.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemSpeedup.h"
#include "data/items/Storage.h"
#include "data/orders/IOrder2.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/text/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "location/BuildingView.h"
#include "ui/ScreenHelpers.h"
#include "ui/character/CharacterSelectionPopup.h"
#include "ui/character/CharacterTentItemView.h"
#include "ui/orders/OrderSpeedupPopup.h"

namespace game {

namespace {


using screens::Show;

} // namespace

void MedicalTentPopup::Inject() {
    BuildingPopup::Inject();
    // Setup calls this as well, so a UI system that was already found is kept.
    if (!_uiSystem) _uiSystem = GameContextRoot::Services().TryResolve<IUISystem>();
}

std::string MedicalTentPopup::TentId() const {
    const BuildingView* tent = _buildingView.Get();
    return tent ? tent->Id() : std::string();
}

// --- set-up ------------------------------------------------------------------------------------

void MedicalTentPopup::Setup(const PopupArgs& args) {
    for (const std::any& arg : args) {
        // The cast matches the exact stored type: the tent must be passed as BuildingView*, as an
        // IBuilding* would not be found.
        if (const auto* view = std::any_cast<BuildingView*>(&arg)) {
            Setup(*view, false);
            return;
        }
    }
}

void MedicalTentPopup::Setup(BuildingView* buildingView, bool useNewFocus) {
    // The cast selects the IBuilding overload; without it this method would call itself without
    // end.
    Setup(static_cast<IBuilding*>(buildingView), useNewFocus);
}

void MedicalTentPopup::Setup(IBuilding* building, bool useNewFocus) {
    BuildingPopup::Setup(building, useNewFocus);
    Inject();
    auto* buildingView = dynamic_cast<BuildingView*>(building);
    _buildingView = buildingView;
    if (!buildingView) {
        engine::Log::Error("The medical tent's screen was opened without its tent; it is closed");
        OnPressedClosePopup();
        return;
    }
    const LocalizationManager* texts = LocalizationManager::instance();
    if (engine::Text* title = _title.Get()) {
        const BuildingProfile* profile = buildingView->BuildingProfile();
        const std::string id = profile ? profile->Name() : std::string();
        title->SetText(texts ? texts->GetText(id) : id);
    }
    if (engine::Text* complete = _completeButtonText.Get()) {
        // With no localization manager the button shows the bare price.
        const std::string format = texts ? texts->GetText("text-id-building-popup-medical-tent-complete-for") : "{0}";
        complete->SetText(engine::Format(format, kHealNowPrice));
    }
    // The details are reset before the beds are built, because SetupCharacterItems can return
    // early and would then leave them as they were.
    Deselect();
    SetupCharacterItems();
}

int MedicalTentPopup::OpenSlots() const {
    const BuildingView* tent = _buildingView.Get();
    const BuildingProfile* profile = tent ? tent->BuildingProfile() : nullptr;
    if (!profile) return 0;
    const auto& levels = profile->BuildingLevels();
    // The tent's level is used directly as an index, so level 0 reads the first entry. A missing
    // tent or profile, or a level outside the list, gives 0 open beds, and every bed is then
    // locked.
    const int level = tent->Level();
    if (level < 0 || level >= static_cast<int>(levels.size())) return 0;
    return levels[static_cast<size_t>(level)].GetCustomParameterValue(CUSTOM_PARAMETER_TOKEN_CUSTOM_SLOTS);
}

void MedicalTentPopup::SetupCharacterItems() {
    for (const auto& ref : _characterTentItemViews) {
        if (CharacterTentItemView* slot = ref.Get()) scene().DestroyNow(slot->gameObject());
    }
    _characterTentItemViews.clear();
    // The selection pointed at one of the beds just removed.
    _selectedCharacterItem = nullptr;
    CharacterTentItemView* slotTemplate = _characterTentItemTemplate.Get();
    if (!slotTemplate || !_playerData) return;
    // The template stays hidden and serves only as the source of the copies, each of which is
    // switched on by itself.
    slotTemplate->gameObject().SetActive(false);

    std::vector<CharacterData*> patients;
    const std::string tentId = TentId();
    for (CharacterData* character : _playerData->Characters()) {
        // One healed at once keeps the tent's id until the next tick lets it out: it is no
        // patient any more (selecting it would see it whole and rebuild the beds again).
        if (!character || tentId.empty() || character->HealingBuildingId().Value() != tentId) continue;
        if (character->Hp().Value() < CharacterData::MAX_CHARACTER_HP) patients.push_back(character);
    }
    const int open = OpenSlots();
    engine::Transform* list = slotTemplate->transform().parent();
    engine::Ref<MedicalTentPopup> self(this);
    // The beds are filled from the front. With two open beds and one patient, the first shows the
    // patient, the second is empty and any further ones are locked.
    for (int index = 0; index < kSlotCount; ++index) {
        engine::GameObject* copy = engine::Instantiate(slotTemplate->gameObject(), list ? &list->gameObject() : nullptr);
        if (!copy) continue;
        copy->SetName("Slot_" + std::to_string(index));
        copy->SetActive(true);
        auto* slot = copy->GetComponent<CharacterTentItemView>();
        if (!slot) continue;
        // Patients beyond the open beds are not shown, but they heal all the same.
        if (index >= open) slot->SetLocked(true);
        else if (index < static_cast<int>(patients.size())) slot->Setup(patients[static_cast<size_t>(index)]);
        else slot->SetupEmpty();
        // The subscription is tied to the bed, so it ends with the bed when the row is rebuilt.
        slot->OnClicked
            .Subscribe([self](CharacterTentItemView* tapped) {
                if (self) self->OnCharacterItemClick(tapped);
            })
            .AddTo(*slot);
        _characterTentItemViews.emplace_back(slot);
    }
    // Going through the tap handler sets the highlight, the details and the plus button together.
    if (!_characterTentItemViews.empty()) OnCharacterItemClick(_characterTentItemViews.front().Get());
}

// --- selection ---------------------------------------------------------------------------------

void MedicalTentPopup::OnCharacterItemClick(CharacterTentItemView* slot) {
    if (!slot) return;
    CharacterTentItemView* previous = _selectedCharacterItem.Get();
    // Tapping the selected bed again does not shrink it, but the rest of the selection still runs.
    if (previous && previous != slot) previous->SetSelected(false);
    _selectedCharacterItem = slot;
    slot->SetSelected(true);
    if (!slot->IsLocked() && slot->Character()) SelectCharacter(*slot->Character());
    else Deselect();
    RefreshAddButton();
}

// Ends the watch on the hit points and brings the description back. _selectedCharacterItem is left
// alone on purpose of use: an empty bed stays selected, and OnPlusClick needs it to know which bed
// to fill.
void MedicalTentPopup::Deselect() {
    _disp.Dispose();
    Show(_descriptionObj, true);
    Show(_hpBarObj, false);
    Show(_completeButtonObj, false);
    Show(buttonUseSpeedups, false);
    if (engine::Image* icon = _characterIcon.Get()) icon->gameObject().SetActive(false);
}

// Serves both for looking at a patient and for admitting a new one. The difference is the healing
// building's id: only when it is not yet this tent's does healing start and the character leave
// its order and the camp.
void MedicalTentPopup::SelectCharacter(CharacterData& data) {
    Show(_descriptionObj, false);
    Show(_hpBarObj, true);
    Show(_completeButtonObj, true);
    if (engine::Image* icon = _characterIcon.Get()) {
        icon->gameObject().SetActive(true);
        icon->SetSprite(data.Profile() ? data.Profile()->IconSprite().path : std::string());
    }
    const std::string tentId = TentId();
    // Looking at a patient who already heals here must not restart the healing clock: every
    // restart would drop the part of a second already healed (and tapping fast would stall it).
    if (_playerLogic && data.HealingBuildingId().Value() != tentId) {
        _playerLogic->StartHealingCharacter(data.Id(), tentId);
        // Off its order, so the order waits for someone else.
        for (IOrder2* order : _playerLogic->Orders()) {
            IOrder2Actor* actor = order ? order->MyActor() : nullptr;
            if (actor && actor->ActorId() == data.Id()) {
                order->SetActor(nullptr);
                break;
            }
        }
        // Out of the camp while it heals.
        for (CharacterView* view : scene().FindAll<CharacterView>(false)) {
            if (view->Id() == data.Id()) {
                view->gameObject().SetActive(false);
                break;
            }
        }
    }
    Show(buttonUseSpeedups, true);
    Show(buttonFakeHeal, false);

    // The watch on the patient shown before ends here, so the bar follows one patient at a time.
    _disp.Dispose();
    engine::Ref<MedicalTentPopup> self(this);
    const std::string id = data.Id();
    _disp = data.Hp().Subscribe([self, id](const float& hp) {
        if (self) self->OnSelectedHp(id, hp);
    });
}

void MedicalTentPopup::OnSelectedHp(const std::string&, float hp) {
    const float fraction = hp / CharacterData::MAX_CHARACTER_HP;
    if (engine::Image* fill = _characterHpFill.Get()) {
        fill->SetFillAmount(fraction);
        // The same fraction sets the length and the colour. With three colours in the gradient,
        // 0.75 lands halfway between the second and the third.
        fill->SetColor(_gradient.Evaluate(fraction));
    }
    if (engine::Text* text = _characterHpText.Get()) {
        // Fractions are cut off, not rounded: 42.9 hit points read as 42.
        text->SetText(engine::Format("{0} / {1}", static_cast<int>(hp), static_cast<int>(CharacterData::MAX_CHARACTER_HP)));
    }
    if (hp >= CharacterData::MAX_CHARACTER_HP) {
        // Healed: the bed is free again.
        _disp.Dispose();
        Deselect();
        // The rebuild leaves out whoever is at full health, moves the remaining patients to the
        // front and selects the first bed again.
        SetupCharacterItems();
    }
}

void MedicalTentPopup::RefreshAddButton() {
    const CharacterTentItemView* slot = _selectedCharacterItem.Get();
    // The same condition as in OnPlusClick, so the button looks usable just when a selected bed
    // can take a patient. The two should change together.
    const bool canAdd = slot && !slot->IsLocked() && slot->IsEmpty();
    if (engine::RectTransform* add = _addButton.Get()) {
        if (auto* button = add->gameObject().GetComponent<engine::Button>()) button->SetInteractable(canAdd);
        if (auto* image = add->gameObject().GetComponent<engine::Image>()) {
            image->SetColor(canAdd ? engine::Color(0.306f, 0.604f, 0.294f, 1.f) : engine::Color(0.55f, 0.55f, 0.55f, 1.f));
        }
    }
}

// --- adding a patient --------------------------------------------------------------------------

void MedicalTentPopup::OnPlusClick() {
    // The hint goes out with the tap, even when no picker opens.
    Show(_addButtonHighligh, false);
    const CharacterTentItemView* slot = _selectedCharacterItem.Get();
    // A patient goes only into an empty open bed: putting one over another would heal more than
    // the tent has beds for.
    if (!slot || slot->IsLocked() || !slot->IsEmpty() || !_uiSystem) return;
    auto* picker = _uiSystem->OpenPopup<CharacterSelectionPopup>(Constants::CHARACTER_SELECTION_POPUP);
    if (!picker) return;
    engine::Ref<MedicalTentPopup> self(this);
    picker->OnCharacterSelected
        .Subscribe([self](CharacterData* data) {
            if (self) self->AddCharacter(data);
        })
        .AddTo(*this);
}

void MedicalTentPopup::AddCharacter(CharacterData* data) {
    CharacterTentItemView* slot = _selectedCharacterItem.Get();
    // Checked again because the choice arrives later than the tap on the plus, and the selected
    // bed may be another one by then.
    if (!slot || !data || slot->IsLocked() || !slot->IsEmpty()) return;
    // The bed takes the patient first, since RefreshAddButton asks the bed whether it is empty.
    // The row is not rebuilt for this.
    slot->Setup(data);
    SelectCharacter(*data);
    // OnCharacterItemClick normally refreshes the button, but this path does not pass through it.
    RefreshAddButton();
}

// --- healing at once ---------------------------------------------------------------------------

void MedicalTentPopup::OnCompleteButtonClick() {
    const CharacterTentItemView* slot = _selectedCharacterItem.Get();
    // Empty and locked beds hold no patient, so nothing is bought for them.
    if (!slot || !slot->Character() || !_playerLogic) return;
    _playerLogic->BuyHealCharacter(slot->Character()->Id(), nullptr, nullptr);
    OnPressedClosePopup();
}

void MedicalTentPopup::OnPressedButtonUseSpeedups() {
    const CharacterTentItemView* slot = _selectedCharacterItem.Get();
    CharacterData* patient = slot ? slot->Character() : nullptr;
    // A set speedupPopup means one is already open, and a second is not opened over it.
    if (!patient || !_uiSystem || speedupPopup.Get()) return;
    // Given the patient, the speed-up popup measures what is left of its healing.
    auto* popup = _uiSystem->OpenPopup<OrderSpeedupPopup>(Constants::ORDER_SPEEDUP_POPUP, PopupArgs{patient});
    if (!popup) return;
    speedupPopup = popup;
    // The popup goes beside this screen, not under it, because this screen is switched off just
    // below and would take its children along. As the last sibling it is drawn above the others.
    if (engine::Transform* parent = transform().parent()) {
        popup->transform().SetParent(parent, false);
        popup->transform().SetAsLastSibling();
    }
    // This screen stays hidden until OnSpeedupPopupClosed switches it on again.
    gameObject().SetActive(false);
    popup->OnUsingSpeedups.Add(this, &MedicalTentPopup::OnSpeedupsChosen);
    popup->OnCloseWithCode().Add(this, &MedicalTentPopup::OnSpeedupPopupClosed);
}

void MedicalTentPopup::OnSpeedupsChosen() {
    OrderSpeedupPopup* popup = speedupPopup.Get();
    if (!popup) return;
    std::vector<std::pair<ItemPtr, int>> chosen;
    // The cast changes only the pointer's type; ownership is shared, so UseSpeedups works on the
    // very items the popup listed.
    for (const auto& [item, count] : popup->SelectedSpeedups()) chosen.emplace_back(std::static_pointer_cast<IItem>(item), count);
    totalSpeedupsTimeSeconds = popup->SelectedTotalSeconds();
    UseSpeedups(chosen, totalSpeedupsTimeSeconds);
}

void MedicalTentPopup::OnSpeedupPopupClosed(OrderSpeedupPopup::ReturnCode code) {
    OrderSpeedupPopup* popup = speedupPopup.Get();
    // Read before the reference is reset, as the popup cannot be asked afterwards.
    const bool finishFree = popup && popup->FinishFree();
    speedupPopup.Reset();
    // The screen returns whatever the closing code; only FinishNow goes on to heal the patient.
    gameObject().SetActive(true);
    if (code != OrderSpeedupPopup::ReturnCode::FinishNow) return;
    const CharacterTentItemView* slot = _selectedCharacterItem.Get();
    CharacterData* patient = slot ? slot->Character() : nullptr;
    if (!patient || !_playerLogic) return;
    // A free finish heals directly and asks for a save here, while a paid one goes through the
    // purchase in the player logic.
    if (finishFree) {
        CommonEvent::SendEvent("OrderFinishedByUser", {"type", "healing", "paid", "free"});
        _playerLogic->InstantHealCharacter(patient->Id());
        engine::MessageBroker::Default().Publish(MessageBase::Create(this, SystemMessagesConstants::MSG_NEED_SAVE_NOW));
    } else {
        CommonEvent::SendEvent("OrderFinishedByUser", {"type", "healing", "paid", "by_coins"});
        _playerLogic->BuyHealCharacter(patient->Id(), nullptr, nullptr);
    }
}

void MedicalTentPopup::OnPressedClosePopup() {
    // The speed-up popup belongs to this screen: it goes with it.
    if (OrderSpeedupPopup* popup = speedupPopup.Get()) {
        // The handler is taken off before the popup closes. Otherwise its closing would call
        // OnSpeedupPopupClosed, which switches this screen back on while it is itself being
        // closed.
        popup->OnCloseWithCode().Remove(this, &MedicalTentPopup::OnSpeedupPopupClosed);
        speedupPopup.Reset();
        if (_uiSystem) _uiSystem->ClosePopup(Constants::ORDER_SPEEDUP_POPUP, &popup->gameObject());
    }
    BuildingPopup::OnPressedClosePopup();
}

void MedicalTentPopup::UseSpeedups(const std::vector<std::pair<ItemPtr, int>>& speedups, int seconds) {
    const CharacterTentItemView* slot = _selectedCharacterItem.Get();
    CharacterData* patient = slot ? slot->Character() : nullptr;
    if (!patient || !_playerLogic || !_playerData) return;
    // Taken before any healing, because the target value and the time still needed are both worked
    // out from it.
    const float hp = patient->Hp().Value();
    // Missing points are cut to whole ones before they become seconds. If a point took 10 seconds,
    // 59.5 missing points would count as 59 and need 590 seconds: 600 seconds of speed-ups would
    // heal completely, while 300 would add 30 points.
    const float need = static_cast<float>(static_cast<int>(CharacterData::MAX_CHARACTER_HP - hp)) * CharacterData::TENT_HEALING_SPEED_SECONDS_PER_HP;
    const bool coversAll = need <= static_cast<float>(seconds);
    if (coversAll) _playerLogic->InstantHealCharacter(patient->Id());
    else _playerLogic->HealCharacterTo(patient->Id(), hp + static_cast<float>(seconds) / CharacterData::TENT_HEALING_SPEED_SECONDS_PER_HP);
    if (Storage* storage = _playerData->Inventory().DefaultStorage()) {
        for (const auto& [item, count] : speedups) {
            // Empty items and counts of zero or less take nothing from the storage.
            if (item && count > 0) storage->RemoveFromStack(item, count, false, true);
        }
    }
    // The save is requested after both the healing and the removal of the items, so that it can
    // hold the two together.
    engine::MessageBroker::Default().Publish(MessageBase::Create(this, SystemMessagesConstants::MSG_NEED_SAVE_NOW));
    // The count is the number of entries, not of units: three of one speed-up and two of another
    // are reported as 2.
    CommonEvent::SendEvent("UserUseSpeedups", {"type", "healing", "count", static_cast<int>(speedups.size()), "time", seconds,
                                               "last_seconds", need, "order_is_overed_now", coversAll});
    // A partial heal leaves the screen open for the same patient. After a full one the close also
    // takes down the speed-up popup if it is still referenced.
    if (coversAll) OnPressedClosePopup();
}

// --- hints -------------------------------------------------------------------------------------

void MedicalTentPopup::ActivateHighlightForUseSpeedups(bool active) { Show(buttonUseSpeedupsHighlight, active); }

// Returns the plus button in either case, so that a hint can point at it; null when the screen has
// none.
engine::RectTransform* MedicalTentPopup::SetAddHighlightActive(bool active) {
    Show(_addButtonHighligh, active);
    return _addButton.Get();
}

// Without this the hit points would keep a subscription for a screen that no longer exists.
void MedicalTentPopup::OnDestroyed() { _disp.Dispose(); }

// The quoted keys are separate from the C++ names, so renaming a member does not rename its key.
void MedicalTentPopup::Reflect(engine::Fields& f) {
    BuildingPopup::Reflect(f);
    f("_title", _title);
    f("_completeButtonText", _completeButtonText);
    f("_characterTentItemTemplate", _characterTentItemTemplate);
    f("_characterIcon", _characterIcon);
    f("_descriptionObj", _descriptionObj);
    f("_hpBarObj", _hpBarObj);
    f("_completeButtonObj", _completeButtonObj);
    f("_characterHpFill", _characterHpFill);
    f("_characterHpText", _characterHpText);
    f("_gradient", _gradient);
    f("_addButton", _addButton);
    f("_addButtonHighligh", _addButtonHighligh);
    f("buttonFakeHeal", buttonFakeHeal);
    f("buttonUseSpeedups", buttonUseSpeedups);
    f("buttonUseSpeedupsHighlight", buttonUseSpeedupsHighlight);
    f.Method("OnPlusClick", &MedicalTentPopup::OnPlusClick);
    f.Method("OnCompleteButtonClick", &MedicalTentPopup::OnCompleteButtonClick);
    f.Method("OnPressedButtonUseSpeedups", &MedicalTentPopup::OnPressedButtonUseSpeedups);
}

} // namespace game
