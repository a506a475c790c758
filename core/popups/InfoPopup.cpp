/*
 * Shows a text notice that fades and removes itself without a tap. Setup starts the timer, so a
 * notice that is created but never set up stays on screen.
 */
#include "core/popups/InfoPopup.h"

#include "core/CommonEvent.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace game {

void InfoPopup::OnCreate() { _canvasGroup = GetComponent<engine::CanvasGroup>(); }

void InfoPopup::Setup(const std::string& infoText) {
    if (_text) _text->SetText(infoText);
    // Taken again here so that the fade does not depend on OnCreate having run first.
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    engine::Tween fade;
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        engine::Ref<engine::CanvasGroup> ref(group);
        fade = engine::Tween::To<float>(
            engine::Ref<engine::Object>(group), [ref] { return ref ? ref->alpha() : 0.f; },
            [ref](float a) {
                if (ref) ref->SetAlpha(a);
            },
            0.f, kFadeSeconds);
    } else {
        // Nothing to fade: the notice still goes after the same time.
        fade = engine::Tween::Value(this, 0.f, 1.f, kFadeSeconds, [](float) {});
    }
    // The notice goes after 2 + 2 = 4 s. It is destroyed directly, not through
    // OnPressedClosePopup, so neither _onClose nor "Window_closed" is raised.
    fade.SetDelay(kShowSeconds).OnComplete(this, [this] { scene().Destroy(gameObject()); });
    CommonEvent::SendEvent("Window_opened", engine::AnalyticsParams{{"window_name", gameObject().GetName()}, {"text", infoText}});
}

void InfoPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_text", _text);
}

} // namespace game
