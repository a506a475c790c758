/*
 * Closes a hint pointer, telling listeners first and destroying its object afterwards.
 */
#include "story/HintPointer.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

void HintPointer::Close() {
    OnClosed.Invoke(this);
    scene().Destroy(gameObject());
}

} // namespace game
