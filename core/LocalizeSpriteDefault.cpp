#include "core/LocalizeSpriteDefault.h"

#include "engine/scene/GameObject.h"

namespace game {

void LocalizeSpriteDefault::OnStart() {
    bool allDisabled = true;
    for (const auto& ref : localizeSprites) {
        LocalizeSprite* sprite = ref.Get();
        // A listed sprite that is gone shows nothing, so it counts as hidden.
        if (sprite && !sprite->Disabled()) allDisabled = false;
    }
    if (allDisabled) gameObject().SetActive(true);
}

} // namespace game
