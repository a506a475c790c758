/*
 * Plays a copied dialogue one line at a time, from set-up to the closing fade. Setup shows the
 * first line; ShowLine resets the view, hands the text to the revealer and schedules the portraits
 * for the next frame. Once the text is fully out, ShowAnswers brings up the line's choices and
 * rewards. The tap handlers all go through OnContinue, which completes the text, shows the next
 * line or ends the dialogue. The line index, the shown and granted reward lines and the finished
 * flag decide what a late or repeated tap may still do.
 */
#include "story/dialogue/DialoguePopup.h"

#include "core/CommonEvent.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IDialogueSystem.h"
#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "core/LocalizationManager.h"
#include "core/popups/ICampUi.h"
#include "core/popups/IRewardSlot.h"
#include "core/worldui/TextRevealer.h"
#include "data/items/ItemProfile.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"

namespace game {

namespace {

using screens::Localized;

} // namespace

void DialoguePopup::OnCreate() {
    BasePopup::OnCreate();
    // Starts from whatever alpha the canvas group has now. There is no completion step, so Setup
    // need not wait for the fade.
    Fade(1.f, nullptr);
}

// End listeners must be attached before this call, because a dialogue without lines raises its end
// from inside it. The copied lines still point at the actors of the original list, so that list
// must outlive the popup.
void DialoguePopup::Setup(const DialogueInfo& dialogue, bool needHideUi) {
    const engine::Container& services = GameContextRoot::Services();
    _dialogueSystem = services.Resolve<IDialogueSystem>();
    _gameController = services.Resolve<IGameController>();
    // Resolved only when bound; otherwise the pointer stays null and GrantShownRewards logs an
    // error instead of granting.
    if (services.IsBound<IPlayerLogic>()) _playerLogic = services.Resolve<IPlayerLogic>();
    _dialogue.emplace(dialogue);
    _currentLineIndex = 0;
    _needHideUi = needHideUi;
    if (_dialogue->Lines().empty()) {
        // Nothing to say: the dialogue is over as soon as it starts.
        FinishDialogue();
        return;
    }
    ShowLine();
    // Reached only with at least one line, so an empty dialogue never hides the camp UI.
    if (_needHideUi) SetCampUiVisible(false);
}

// The state sits on the buttons and ShowLine does not reset it, so one call holds for all lines
// with choices.
void DialoguePopup::SetChoicesAvailability(bool choice1Available, bool choice2Available) {
    const std::pair<engine::Button*, bool> buttons[] = {{_choice1Button.Get(), choice1Available},
                                                        {_choice2Button.Get(), choice2Available}};
    for (auto [button, available] : buttons) {
        if (!button) continue;
        button->SetInteractable(available);
        if (auto* group = button->GetComponent<engine::CanvasGroup>()) group->SetAlpha(available ? 1.f : kUnavailableChoiceAlpha);
    }
}

// --- lines --------------------------------------------------------------------------------------

void DialoguePopup::ShowLine() {
    StopTyping();
    // Points into the popup's own copy, not into the caller's dialogue.
    curLine = &_dialogue->Lines()[static_cast<size_t>(_currentLineIndex)];
    // The answers and rewards of the line before go, also when the player tapped past them.
    if (_choicesGroup) _choicesGroup->SetActive(false);
    if (_rewardsGroup) _rewardsGroup->SetActive(false);
    ClearRewardCells();
    // -1 matches no line index, so GetReward grants nothing until ShowAnswers has put this line's
    // row up.
    _rewardsShownLine = -1;
    if (_contentText) _contentText->SetText("");
    if (_headlineText) _headlineText->SetText(Localized(curLine->ActorId()));
    if (TextRevealer* revealer = _textRevealer.Get()) {
        // Taken off before it is added, so that after several lines ShowAnswers is still
        // registered once.
        revealer->AllRevealed.RemoveListener(this, &DialoguePopup::ShowAnswers);
        revealer->AllRevealed.AddListener(this, &DialoguePopup::ShowAnswers);
        revealer->RestartWithText(curLine->Text());
    } else {
        ShowTextImmediately(curLine->Text());
        ShowAnswers();
    }
    // The portraits take their size from their pictures once the new line's layout has settled.
    _portraitsDueFrame = engine::Time::frameCount() + 1;
}

void DialoguePopup::OnUpdate() {
    // A line shown in frame 100 is due in frame 101. The reset makes the portraits refresh once
    // per line rather than every frame.
    if (_portraitsDueFrame && engine::Time::frameCount() >= *_portraitsDueFrame) {
        _portraitsDueFrame.reset();
        SetPortraits();
    }
}

// Both views are switched each time, so the previous speaker's portrait goes. With three
// portraits, emotions 0 to 2 are possible; 3 or a missing actor hides both sides.
void DialoguePopup::SetPortraits() {
    if (!curLine) return;
    const DialogueActorInfo* actor = curLine->ActorInfo();
    const bool possible = actor && curLine->EmotionIndex() >= 0 &&
                          static_cast<size_t>(curLine->EmotionIndex()) < actor->CharacterEmotions().size();
    if (_leftPersonView) _leftPersonView->gameObject().SetActive(possible && curLine->ActorPos() == 0);
    if (_rightPersonView) _rightPersonView->gameObject().SetActive(possible && curLine->ActorPos() == 1);
    if (!possible) return;
    // A position other than 0 or 1 picks the right view here, but that view has just been hidden.
    engine::Image* view = curLine->ActorPos() != 0 ? _rightPersonView.Get() : _leftPersonView.Get();
    if (!view) return;
    view->SetSprite(actor->CharacterEmotions()[static_cast<size_t>(curLine->EmotionIndex())]);
    view->SetNativeSize();
}

// Runs when the revealer reports the full text, or straight from ShowLine when there is no
// revealer. A report that comes after the end shows nothing.
void DialoguePopup::ShowAnswers() {
    if (!curLine || _finished) return;
    if (const auto* choices = curLine->ChoiceButtonsIds(); choices && !choices->empty()) {
        if (_choicesGroup) _choicesGroup->SetActive(true);
        ShowChoice((*choices)[0], _choice1Text.Get(), _choice1Icon.Get());
        if (choices->size() >= 2) ShowChoice((*choices)[1], _choice2Text.Get(), _choice2Icon.Get());
    }
    const std::vector<Item>* rewards = curLine->Rewards();
    if (!rewards) return;
    ClearRewardCells();
    if (_rewardsGroup) _rewardsGroup->SetActive(true);
    // From here on GrantShownRewards accepts this line, even when a missing template leaves the
    // row without cells.
    _rewardsShownLine = _currentLineIndex;
    engine::GameObject* cellTemplate = _rewardTemplate.Get();
    if (!cellTemplate) return;
    for (const Item& item : *rewards) {
        engine::GameObject* cell = engine::Instantiate(*cellTemplate, engine::Placement{cellTemplate->parent()});
        if (!cell) continue;
        cell->SetActive(true);
        if (auto* slot = cell->GetComponent<IRewardSlot>()) slot->Setup(item, true);
        _rewardItems.emplace_back(cell);
    }
}

void DialoguePopup::ClearRewardCells() {
    for (auto& cell : _rewardItems) {
        if (cell) scene().Destroy(*cell);
    }
    _rewardItems.clear();
}

// An unknown actor sets an empty sprite path, so the icon of an earlier choice does not stay on
// the button.
void DialoguePopup::ShowChoice(const DialogueChoiceInfo& choice, engine::Text* label, engine::Image* icon) {
    if (label) label->SetText(Localized(choice.Text));
    if (!icon) return;
    const DialogueActorInfo* actor = _dialogueSystem ? _dialogueSystem->GetDialogueActor(choice.ActorName) : nullptr;
    icon->SetSprite(actor ? actor->Icon().path : std::string());
}

void DialoguePopup::ShowTextImmediately(const std::string& fullText) {
    if (_contentText) _contentText->SetText(fullText);
}

// --- taps ---------------------------------------------------------------------------------------

void DialoguePopup::OnContinue() {
    // A tap during the fade-out must not end the dialogue a second time.
    if (_finished || !curLine) return;
    CommonEvent::SendEvent("UITap", engine::AnalyticsParams{{"button_name", "dialog_next"}});
    // This tap only completes the text. The index must stay, or the line's answers would be
    // skipped.
    if (TextRevealer* revealer = _textRevealer.Get(); revealer && !revealer->IsAllRevealed()) {
        revealer->ShowEverythingWithoutAnimation();
        return;
    }
    // With three lines, a tap on index 1 shows index 2; the next tap makes it 3, which is past the
    // end and finishes the dialogue.
    ++_currentLineIndex;
    if (static_cast<size_t>(_currentLineIndex) < _dialogue->Lines().size()) ShowLine();
    else FinishDialogue();
}

// The callback runs last, so on the final line it comes after the end of the dialogue has been
// reported.
void DialoguePopup::OnChoiceButtonClick(int choice) {
    if (_finished) return;
    if (_choicesGroup) _choicesGroup->SetActive(false);
    OnContinue();
    if (_onChoice) _onChoice(choice);
}

void DialoguePopup::GetReward() {
    if (_finished) return;
    if (_rewardsGroup) _rewardsGroup->SetActive(false);
    // Must come before OnContinue, which advances the line index that the grant is checked
    // against.
    GrantShownRewards();
    OnContinue();
}

void DialoguePopup::GrantShownRewards() {
    // Only a row on screen can be taken, and a line's rewards only once.
    const std::vector<Item>* rewards = curLine ? curLine->Rewards() : nullptr;
    if (!rewards || rewards->empty() || _rewardsShownLine != _currentLineIndex || _rewardsGrantedLine >= _currentLineIndex) return;
    _rewardsGrantedLine = _currentLineIndex;
    if (!_playerLogic) {
        engine::Log::Error("The rewards of dialogue " + _dialogue->DialogueId() + " cannot be granted: there is no player service");
        return;
    }
    // Coins and storage slots have their own grants; everything else goes to the stock.
    DesignItems stock;
    for (const Item& item : *rewards) {
        const std::string id = item.ItemProfile() ? item.ItemProfile()->Id() : std::string();
        if (id == Constants::ITEM_ID_HARD_COINS) _playerLogic->AddCoins(item.Amount());
        else if (id == Constants::ITEM_ID_STORAGE_SLOT) _playerLogic->AddStorageSlots(item.Amount());
        else stock.push_back(std::make_shared<const Item>(item));
    }
    // Also called with an empty list when the line gave only coins or slots.
    _playerLogic->AddItems(stock, true);
}

// --- the end ------------------------------------------------------------------------------------

void DialoguePopup::FinishDialogue() {
    if (_finished) return;
    // Set before the event, so a listener that closes this popup or calls back into it cannot
    // report the end twice.
    _finished = true;
    if (engine::CanvasGroup* group = _canvasGroup.Get()) group->interactable = false;
    _onDialogueFinished.Invoke();
    // Listeners have already been told at this point; the popup itself closes only once the fade
    // is done.
    Fade(0.f, [this] { OnPressedClosePopup(); });
}

void DialoguePopup::ReportEndIfUnfinished() {
    if (_finished) return;
    _finished = true;
    _onDialogueFinished.Invoke();
}

// Without a canvas group nothing can fade, so the completion step runs at once and the popup still
// closes.
void DialoguePopup::Fade(float to, std::function<void()> onDone) {
    engine::CanvasGroup* group = _canvasGroup.Get();
    if (!group) {
        if (onDone) onDone();
        return;
    }
    // An opening fade may still be running; left alive, it would pull alpha towards 1 against the
    // closing one.
    engine::Tween::Kill(*group);
    engine::Ref<engine::CanvasGroup> ref(group);
    engine::Tween fade = engine::Tween::To<float>(
        engine::Ref<engine::Object>(group), [ref] { return ref ? ref->alpha() : 0.f; },
        [ref](float a) {
            if (ref) ref->SetAlpha(a);
        },
        to, kFadeSeconds);
    if (onDone) fade.OnComplete(this, std::move(onDone));
}

void DialoguePopup::OnDestroyed() {
    // Restores the UI only if this popup hid it, whichever way the popup came to be destroyed.
    if (_campUiHidden) SetCampUiVisible(true);
}

void DialoguePopup::SetCampUiVisible(bool isVisible) {
    IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
    auto* camp = dynamic_cast<ICampUi*>(stage);
    if (!camp) return;  // outside the camp there is nothing to hide
    camp->SetUiVisible(isVisible);
    _campUiHidden = !isVisible;
}

// The fields and the three tap handlers are bound by these strings, so a renamed string must also
// change in the template data.
void DialoguePopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_headlineText", _headlineText);
    f("_contentText", _contentText);
    f("_nextButton", _nextButton);
    f("_typingSpeed", _typingSpeed);
    f("_textRevealer", _textRevealer);
    f("_choicesGroup", _choicesGroup);
    f("_choice1Button", _choice1Button);
    f("_choice2Button", _choice2Button);
    f("_choice1Text", _choice1Text);
    f("_choice2Text", _choice2Text);
    f("_choice1Icon", _choice1Icon);
    f("_choice2Icon", _choice2Icon);
    f("_leftPersonView", _leftPersonView);
    f("_rightPersonView", _rightPersonView);
    f("_rewardsGroup", _rewardsGroup);
    f("_rewardTemplate", _rewardTemplate);
    f.Method("OnContinue", &DialoguePopup::OnContinue);
    f.Method("OnChoiceButtonClick", &DialoguePopup::OnChoiceButtonClick);
    f.Method("GetReward", &DialoguePopup::GetReward);
}

} // namespace game
