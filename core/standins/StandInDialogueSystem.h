#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "story/IDialogueSystem.h"

namespace game {

// An empty dialogue sheet: a dialogue ends as soon as it starts, so its caller goes on.
// A stand-in: the service's own class replaces it in the scene and in RegisterGameComponents,
// and this file goes.
class StandInDialogueSystem : public engine::Component, public IDialogueSystem {
public:
    engine::Event<std::string>& OnDialogueFinished() override { return _onDialogueFinished; }
    void StartDialogue(std::string id, std::function<void()> onFinished, std::function<void(int)> onChoice,
                       bool choice1Available, bool choice2Available, bool needHideUi) override;
    engine::SpriteRef AddDialogueCharacter(const DialogueLineInfo& /*dialogueLine*/) override { return {}; }
    const DialogueActorInfo* GetDialogueActor(std::string_view /*actorId*/) const override { return nullptr; }

private:
    engine::Event<std::string> _onDialogueFinished;
};

} // namespace game
