/*
 * Registers the handler's seven clip callbacks by name, so that an animator can call them from a
 * clip; a name changed here no longer answers to clips that use the old one.
 */
#include "characters/AnimationActionHandler.h"

#include "engine/reflect/Fields.h"

namespace game {

void AnimationActionHandler::Reflect(engine::Fields& f) {
    f.Method("Action", &AnimationActionHandler::Action);
    f.Method("StartAction", &AnimationActionHandler::StartAction);
    f.Method("FinalAction", &AnimationActionHandler::FinalAction);
    f.Method("ActivateProp", &AnimationActionHandler::ActivateProp);
    f.Method("DeactivateProp", &AnimationActionHandler::DeactivateProp);
    f.Method("CollectAction", &AnimationActionHandler::CollectAction);
    f.Method("BringBackAction", &AnimationActionHandler::BringBackAction);
}

} // namespace game
