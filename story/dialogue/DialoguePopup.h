#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/popups/BasePopup.h"
#include "engine/rx/Event.h"
#include "engine/scene/Ref.h"
#include "story/dialogue/DialogueInfo.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class IDialogueSystem;
class IGameController;
class IPlayerLogic;
class TextRevealer;

// Plays one dialogue line by line: the speaker's name, a portrait on the speaker's side, the text
// revealed by the text revealer, and on a line that asks for it up to two answer buttons or a row
// of reward items, which the player takes with a tap on the row. A tap while the text is still
// appearing shows it all; the next tap moves on. Moving past the last line reports the end and
// fades the popup out.
class DialoguePopup : public BasePopup {
public:
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr float kUnavailableChoiceAlpha = 0.35f;

    // set-up, in the order the dialogue system calls it
    using BasePopup::Setup;
    void Setup(const DialogueInfo& dialogue, bool needHideUi);
    engine::Event<>& OnDialogueFinished() { return _onDialogueFinished; }
    void SetChoicesAvailability(bool choice1Available, bool choice2Available);
    void SetChoicesCallback(std::function<void(int)> onChoice) { _onChoice = std::move(onChoice); }

    // buttons of the template
    void OnContinue();
    // `choice` is 1 or 2; the answer goes to the choice callback after the popup has moved on.
    void OnChoiceButtonClick(int choice);
    // The shown row's rewards go to the player (once per line), then the dialogue moves on.
    void GetReward();

    void ShowTextImmediately(const std::string& fullText);
    void StopTyping() {}

    // Raises the end of a dialogue that is closed before the player got past its last line, so
    // whoever waits for it goes on. Nothing when the end was already reported.
    void ReportEndIfUnfinished();

    // state
    // Null before Setup.
    const DialogueInfo* Dialogue() const { return _dialogue ? &*_dialogue : nullptr; }
    int CurrentLineIndex() const { return _currentLineIndex; }
    bool IsFinished() const { return _finished; }

    // engine
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void ShowLine();
    void ShowAnswers();
    void ClearRewardCells();
    void GrantShownRewards();
    void SetPortraits();
    void ShowChoice(const DialogueChoiceInfo& choice, engine::Text* label, engine::Image* icon);
    void FinishDialogue();
    void Fade(float to, std::function<void()> onDone);
    void SetCampUiVisible(bool isVisible);

    // scene fields
    engine::Ref<engine::Text> _headlineText;
    engine::Ref<engine::Text> _contentText;
    engine::Ref<engine::GameObject> _nextButton;
    float _typingSpeed = 0.03f;
    engine::Ref<TextRevealer> _textRevealer;
    engine::Ref<engine::GameObject> _choicesGroup;
    engine::Ref<engine::Button> _choice1Button;
    engine::Ref<engine::Button> _choice2Button;
    engine::Ref<engine::Text> _choice1Text;
    engine::Ref<engine::Text> _choice2Text;
    engine::Ref<engine::Image> _choice1Icon;
    engine::Ref<engine::Image> _choice2Icon;
    engine::Ref<engine::Image> _leftPersonView;
    engine::Ref<engine::Image> _rightPersonView;
    engine::Ref<engine::GameObject> _rewardsGroup;
    engine::Ref<engine::GameObject> _rewardTemplate;

    // services
    IDialogueSystem* _dialogueSystem = nullptr;
    IGameController* _gameController = nullptr;
    IPlayerLogic* _playerLogic = nullptr;  // null where no player service runs (tools, tests)

    engine::Event<> _onDialogueFinished;
    std::optional<DialogueInfo> _dialogue;  // a copy: the sheet may be read again meanwhile
    int _currentLineIndex = 0;
    bool _needHideUi = false;
    bool _campUiHidden = false;
    bool _finished = false;
    std::function<void(int)> _onChoice;
    std::vector<engine::Ref<engine::GameObject>> _rewardItems;
    int _rewardsShownLine = -1;    // the line whose reward row is on screen
    int _rewardsGrantedLine = -1;  // the last line whose rewards were taken
    const DialogueLineInfo* curLine = nullptr;
    std::optional<uint64_t> _portraitsDueFrame;  // the frame after the line was shown
};

} // namespace game
