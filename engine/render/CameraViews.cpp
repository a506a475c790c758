#include "engine/render/SoftwareRenderer.h"

namespace engine {

std::vector<RenderView> CollectCameraViews(Scene&, int, int) { return {}; }

} // namespace engine
