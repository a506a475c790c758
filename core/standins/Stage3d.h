#pragma once
#include "engine/scene/Component.h"

namespace game {

// Stand-in for the scene part of a stage until the camp's own lands (it then replaces this file):
// the factory joins it to the stage's UI part, and the stage shows and hides its object.
class Stage3d : public engine::Component {};

} // namespace game
