#pragma once
// A player tapping through the story's dialogue in a booted Main scene.
#include "TestWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "story/dialogue/DialoguePopup.h"

namespace testsupport {

// Plays the story's dialogue that is open (or opens within `seconds`) to its end as a player
// taps through it, taking the first answer where it asks; false when none opened.
inline bool TapThroughDialogue(TestWorld& world, double seconds = 5.0) {
    game::DialoguePopup* popup = world.scene().FindFirst<game::DialoguePopup>();
    for (double waited = 0.0; !popup && waited < seconds; waited += 0.25) {
        world.StepSeconds(0.25);
        popup = world.scene().FindFirst<game::DialoguePopup>();
    }
    if (!popup) return false;
    engine::Ref<game::DialoguePopup> shown(popup);
    for (int taps = 0; taps < 60 && shown && !shown->IsFinished(); ++taps) {
        engine::GameObject* choices = shown->gameObject().Find("Choices");
        if (choices && choices->activeInHierarchy()) shown->OnChoiceButtonClick(1);
        else shown->OnContinue();
        world.StepSeconds(0.25);
    }
    world.StepSeconds(1.0);  // the popup fades out; the story's next step starts
    return !shown || shown->IsFinished();
}

} // namespace testsupport
