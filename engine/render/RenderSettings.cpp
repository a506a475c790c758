/*
 * Fetches the settings system from whichever engine is current at the call.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

RenderSettings& RenderSettings::Current() { return Engine::Current().GetSystem<RenderSettings>(); }

} // namespace engine
