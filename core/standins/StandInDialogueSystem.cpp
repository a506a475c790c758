/*
 * Finishes each dialogue inside the call that starts it, without offering a choice.
 */
#include "core/standins/StandInDialogueSystem.h"

#include "engine/platform/Log.h"

namespace game {

void StandInDialogueSystem::StartDialogue(std::string id, std::function<void()> onFinished,
                                          std::function<void(int)> /*onChoice*/, bool /*choice1Available*/,
                                          bool /*choice2Available*/, bool /*needHideUi*/) {
    engine::Log::Warning("There are no dialogues yet: '" + id + "' ends at once");
    // The caller's own callback runs first, so its work is done before the event's listeners hear
    // the id.
    if (onFinished) onFinished();
    _onDialogueFinished.Invoke(id);
}

} // namespace game
