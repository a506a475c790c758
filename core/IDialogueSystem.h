#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/AssetRef.h"
#include "engine/rx/Event.h"

namespace game {

class DialogueActorInfo;
class DialogueLineInfo;

// Plays dialogues of the dialogue sheet by id in the shared dialogue popup.
class IDialogueSystem {
public:
    virtual ~IDialogueSystem() = default;

    // Raised with the dialogue's id when it ends.
    virtual engine::Event<std::string>& OnDialogueFinished() = 0;
    // Plays the dialogue `id`; `onFinished` runs when it ends, `onChoice` (may be empty) gets the
    // number of the choice taken. The flags enable the two choice buttons and hide the camp's
    // head-up display while it is shown.
    virtual void StartDialogue(std::string id, std::function<void()> onFinished, std::function<void(int)> onChoice,
                               bool choice1Available, bool choice2Available, bool needHideUi) = 0;
    // The portrait of the line's speaker, or an empty path.
    virtual engine::SpriteRef AddDialogueCharacter(const DialogueLineInfo& dialogueLine) = 0;
    // The first actor of the actor list with that id, or null.
    virtual const DialogueActorInfo* GetDialogueActor(std::string_view actorId) const = 0;
};

} // namespace game
