#include "core/RegisterGameComponents.h"

#include "core/BaseTapEventsSender.h"
#include "core/Contact2DMessages.h"
#include "core/CustomEventDispatcher.h"
#include "core/LocalizationManager.h"
#include "core/LocalizeFont.h"
#include "core/LocalizeRichText.h"
#include "core/LocalizeSprite.h"
#include "core/LocalizeSpriteDefault.h"
#include "core/LocalizeText.h"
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

    // localisation
    registry.Register<LocalizationManager>("LocalizationManager");
    registry.Register<LocalizeText>("LocalizeText");
    registry.Register<LocalizeRichText>("LocalizeRichText");
    registry.Register<LocalizeFont>("LocalizeFont");
    registry.Register<LocalizeSprite>("LocalizeSprite");
    registry.Register<LocalizeSpriteDefault>("LocalizeSpriteDefault");
}

} // namespace game
