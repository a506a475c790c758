#include "core/RegisterGameComponents.h"

#include "core/BaseTapEventsSender.h"
#include "core/Contact2DMessages.h"
#include "core/CustomEventDispatcher.h"
#include "core/ShortLongTapsSender.h"
#include "core/SwipeSender.h"
#include "data/saves/LocalRepository.h"

namespace game {

void RegisterGameComponents(engine::ClassRegistry& registry) {
    registry.Register<LocalRepository>("LocalRepository");

    // message bus and input relays
    registry.Register<BaseTapEventsSender>("BaseTapEventsSender");
    registry.Register<ShortLongTapsSender>("ShortLongTapsSender");
    registry.Register<SwipeSender>("SwipeSender");
    registry.Register<Contact2DMessages>("Contact2DMessages");
    registry.Register<CustomEventDispatcher>("CustomEventDispatcher");

}

} // namespace game
