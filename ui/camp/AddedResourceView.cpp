/*
 * Fills in one arrival line and starts the timed tweens that fade it, lift it if asked, and
 * finally destroy it.
 */
#include "ui/camp/AddedResourceView.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/camp/UiTweens.h"

namespace game {

void AddedResourceView::Setup(const std::string& text, const engine::SpriteRef& iconSprite, bool flyUp) {
    if (engine::Text* label = _text.Get()) label->SetText(text);
    if (engine::Image* icon = _iconImage.Get()) icon->SetSprite(iconSprite.path);

    // Without a canvas group an empty tween of the same length runs instead, so the line is still
    // removed after 4.75 seconds.
    engine::Tween life = _canvasGroup ? uitweens::Alpha(*_canvasGroup, 0.f, kLifeSeconds)
                                      : engine::Tween::Value(this, 0.f, 1.f, kLifeSeconds, [](float) {});
    life.OnComplete(this, [this] { scene().Destroy(gameObject()); });
    if (flyUp) {
        // Lasts as long as the fade, so both end together.
        if (auto* rect = dynamic_cast<engine::RectTransform*>(&transform())) uitweens::AnchoredY(*rect, kFlyUpTo, kLifeSeconds);
    }
}

void AddedResourceView::Reflect(engine::Fields& f) {
    f("_text", _text);
    f("_iconImage", _iconImage);
    f("_canvasGroup", _canvasGroup);
}

} // namespace game
