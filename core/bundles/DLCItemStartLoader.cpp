/*
 * Asks the DLC service for one item at start, with no handler to hear the result.
 */
#include "core/bundles/DLCItemStartLoader.h"

#include "core/GameContextRoot.h"

namespace game {

void DLCItemStartLoader::Inject() { dlcSystem = GameContextRoot::Services().Resolve<IDLCSystem>(); }

void DLCItemStartLoader::OnStart() {
    Inject();
    if (dlcSystem) dlcSystem->LoadBundle(Id, nullptr);
}

} // namespace game
