#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/IDialogueSystem.h"
#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"
#include "story/dialogue/DialogueInfo.h"

namespace game {

class DialoguePopup;
class IGameData;
class IUISystem;

// The scene's dialogue service (the "DialogueSystem" object). It reads the dialogue sheet when
// its object starts and plays a dialogue by id in the shared dialogue popup, one at a time.
class DialogueSystem : public engine::Component, public IDialogueSystem {
public:
    // IDialogueSystem
    engine::Event<std::string>& OnDialogueFinished() override { return _onDialogueFinished; }
    void StartDialogue(std::string id, std::function<void()> onFinished, std::function<void(int)> onChoice,
                       bool choice1Available, bool choice2Available, bool needHideUi) override;
    engine::SpriteRef AddDialogueCharacter(const DialogueLineInfo& dialogueLine) override;
    const DialogueActorInfo* GetDialogueActor(std::string_view actorId) const override;

    // the service's own
    void ParseDialogueSources();
    // Closes the popups of dialogues still shown; each still reports its end.
    void ClearAllDialogues();
    const std::vector<DialogueInfo>& Dialogs() const { return _dialogs; }

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    std::vector<DialoguePopup*> OpenDialoguePopups() const;

    engine::Event<std::string> _onDialogueFinished;
    IGameData* _gameData = nullptr;
    IUISystem* _uiSystem = nullptr;
    engine::TextAssetRef _dialogsSource;
    std::vector<DialogueActorInfo> _actors;
    std::vector<DialogueInfo> _dialogs;
    std::map<std::string, engine::SpriteRef, std::less<>> _dialogueCharacters;
};

} // namespace game
