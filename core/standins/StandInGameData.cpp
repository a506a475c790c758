/*
 * Returns Ok without awaiting anything, so this load never fails.
 */
#include "core/standins/StandInGameData.h"

namespace game {

engine::Task<engine::Result<void>> StandInGameData::Load() { co_return engine::Result<void>::Ok(); }

} // namespace game
