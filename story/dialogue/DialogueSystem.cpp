#include "story/dialogue/DialogueSystem.h"

#include "core/CommonEvent.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "data/items/IGameData.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "story/dialogue/DialoguePopup.h"

namespace game {

void DialogueSystem::OnStart() {
    Inject();
    ParseDialogueSources();
}

void DialogueSystem::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _gameData = services.Resolve<IGameData>();
    _uiSystem = services.Resolve<IUISystem>();
}

void DialogueSystem::ParseDialogueSources() {
    _dialogs.clear();
    if (_dialogsSource.empty()) {
        // A scene without a story (tools, tests) may leave it out; its dialogues end at once.
        engine::Log::Warning("DialogueSystem on '" + gameObject().GetName() + "' has no dialogue sheet");
        return;
    }
    std::optional<std::string> sheet = _dialogsSource.Load();
    if (!sheet) {
        engine::Log::Error("Cannot load the dialogue sheet '" + _dialogsSource.path + "'");
        return;
    }
    auto localize = [](std::string_view id) {
        const LocalizationManager* texts = LocalizationManager::instance();
        return texts ? texts->GetText(id) : std::string(LocalizationManager::kNotDefined);
    };
    _dialogs = ParseDialogueSheet(*sheet, _actors, localize, _gameData);
}

std::vector<DialoguePopup*> DialogueSystem::OpenDialoguePopups() const {
    // A popup is moved from the static root onto its layer when it opens, so the whole scene is
    // searched, not only the static root.
    std::vector<DialoguePopup*> open;
    for (DialoguePopup* popup : scene().FindAll<DialoguePopup>(true)) {
        if (!popup->IsClosing() && !popup->gameObject().IsDestroyPending()) open.push_back(popup);
    }
    return open;
}

void DialogueSystem::ClearAllDialogues() {
    // A waiter's handler may start another dialogue; that one is closed in the next round. The
    // bound keeps a handler that always starts one from looping for ever.
    for (int round = 0; round < 8; ++round) {
        std::vector<DialoguePopup*> open = OpenDialoguePopups();
        if (open.empty()) return;
        std::vector<engine::Ref<DialoguePopup>> closed(open.begin(), open.end());
        for (DialoguePopup* popup : open) popup->OnPressedClosePopup();
        // A dialogue cut short still ends for whoever waits for it; otherwise a story step
        // waiting on it would never move on.
        for (auto& popup : closed) {
            if (popup) popup->ReportEndIfUnfinished();
        }
    }
    engine::Log::Error("Dialogues keep starting while the open ones close");
}

void DialogueSystem::StartDialogue(std::string id, std::function<void()> onFinished, std::function<void(int)> onChoice,
                                   bool choice1Available, bool choice2Available, bool needHideUi) {
    const DialogueInfo* dialogue = nullptr;
    for (const auto& d : _dialogs) {
        if (d.DialogueId() == id) {
            dialogue = &d;
            break;
        }
    }
    if (!dialogue) {
        engine::Log::Error("No dialogue '" + id + "' in the dialogue sheet; it ends at once");
        _onDialogueFinished.Invoke(std::string());
        if (onFinished) onFinished();
        return;
    }
    CommonEvent::SendEvent("DialogStart", engine::AnalyticsParams{{"id", id}});
    ClearAllDialogues();

    DialoguePopup* popup = _uiSystem ? _uiSystem->OpenPopup<DialoguePopup>(Constants::DIALOGUE_POPUP) : nullptr;
    if (!popup) {
        // Logged by the popup system; the caller must not wait for a dialogue nobody sees.
        if (!_uiSystem) engine::Log::Error("DialogueSystem has no popup system to show '" + id + "'");
        _onDialogueFinished.Invoke(id);
        if (onFinished) onFinished();
        CommonEvent::SendEvent("DialogFinish", engine::AnalyticsParams{{"id", id}});
        return;
    }
    engine::Ref<DialogueSystem> self(this);
    popup->OnDialogueFinished()
        .Subscribe([self, id, onFinished] {
            if (self) self->_onDialogueFinished.Invoke(id);
            if (onFinished) onFinished();
            CommonEvent::SendEvent("DialogFinish", engine::AnalyticsParams{{"id", id}});
        })
        .AddTo(*popup);
    // Set up after the end handler is attached: a dialogue without lines ends inside Setup.
    popup->Setup(*dialogue, needHideUi);
    popup->SetChoicesAvailability(choice1Available, choice2Available);
    popup->SetChoicesCallback(std::move(onChoice));
}

engine::SpriteRef DialogueSystem::AddDialogueCharacter(const DialogueLineInfo& dialogueLine) {
    if (_dialogueCharacters.count(dialogueLine.ActorId())) return {};
    const DialogueActorInfo* actor = dialogueLine.ActorInfo();
    const int emotion = dialogueLine.EmotionIndex();
    if (!actor || emotion < 0 || static_cast<size_t>(emotion) >= actor->CharacterEmotions().size()) return {};
    engine::SpriteRef sprite(actor->CharacterEmotions()[static_cast<size_t>(emotion)]);
    _dialogueCharacters.emplace(dialogueLine.ActorId(), sprite);
    return sprite;
}

const DialogueActorInfo* DialogueSystem::GetDialogueActor(std::string_view actorId) const {
    for (const auto& actor : _actors) {
        if (actor.ActorId() == actorId) return &actor;
    }
    return nullptr;
}

void DialogueSystem::Reflect(engine::Fields& f) {
    f("_dialogsSource", _dialogsSource);
    f("_actors", _actors);
}

} // namespace game
