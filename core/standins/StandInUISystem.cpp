/*
 * Hands out the fader reference filled in through reflection, null when it is unset.
 */
#include "core/standins/StandInUISystem.h"

#include "core/GameFader.h"
#include "engine/reflect/Fields.h"

namespace game {

GameFader* StandInUISystem::Fader() const { return _fader.Get(); }

void StandInUISystem::Reflect(engine::Fields& f) { f("_fader", _fader); }

} // namespace game
