/*
 * Applies the bridge's current state anew on each activation, colliders included.
 */
#include "location/CustomObjectBrokenBridge.h"

namespace game {

void CustomObjectBrokenBridge::OnActivate() {
    Inject();
    SetState(_state);
}

} // namespace game
