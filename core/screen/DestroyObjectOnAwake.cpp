/*
 * Asks the scene to destroy its own object during creation.
 */
#include "core/screen/DestroyObjectOnAwake.h"

#include "engine/scene/Scene.h"

namespace game {

void DestroyObjectOnAwake::OnCreate() { scene().Destroy(gameObject()); }

} // namespace game
