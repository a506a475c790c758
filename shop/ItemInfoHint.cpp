/*
 * Places a tooltip over a point, fills its texts and fades it out. Both Show overloads stop the
 * running show routine, place the box at once and start a new routine that reveals it two frames
 * later. Hide stops the same routine, so a hint hidden early does not come back. Visibility is
 * held in the canvas group's alpha, which the routine and the fade both write.
 */
#include "shop/ItemInfoHint.h"

#include "data/items/ItemProfile.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"

namespace game {

using screens::Localized;

void ItemInfoHint::OnCreate() {
    if (!_canvasGroup) _canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
    // Hidden by alpha, not by deactivating the object. With raycasts off, the box does not take
    // taps meant for what lies under it.
    if (engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->SetAlpha(0.f);
        group->blocksRaycasts = false;
    }
}

// With a half width of 960, x below 860 gives -100, x above 1060 gives 100, and anything between,
// both bounds included, gives 0.
float ItemInfoHint::TipOffset(float x, float halfScreenWidth) {
    if (x < halfScreenWidth - kTipOffset) return -kTipOffset;
    if (x > halfScreenWidth + kTipOffset) return kTipOffset;
    return 0.f;
}

void ItemInfoHint::Place(engine::Vector3 position) {
    auto* rect = dynamic_cast<engine::RectTransform*>(&transform());
    if (!rect) return;
    // The pivot at the bottom centre makes the box stand above the given point.
    rect->SetPivot({0.5f, 0.f});
    rect->SetPosition(position);
    const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.f;
    // Canvas units become screen pixels here, to match the screen width. At scale 2 an anchored x
    // of 300 becomes 600; on a 1920 pixel screen the offset is -100, so the tip goes to -100 and
    // the box moves from 300 to 400.
    const float x = rect->anchoredPosition().x * scale;
    const float offset = TipOffset(x, static_cast<float>(engine::Screen::width() / 2));
    if (engine::RectTransform* tip = _tipRt.Get()) {
        tip->SetLocalScale({1.f, -1.f, 1.f});
        tip->SetAnchoredPosition({offset, -21.f});
    }
    // The box moves toward the middle while the tip stays over the cell.
    rect->SetAnchoredPosition({rect->anchoredPosition().x - offset, rect->anchoredPosition().y});
}

void ItemInfoHint::Show(engine::Vector3 position, const ItemProfile& item) {
    StopRoutine(_showRoutine);
    Place(position);
    const std::string description = item.Description().empty() ? std::string() : Localized(item.Description());
    _showRoutine = StartRoutine(ShowRoutine(engine::Ref<ItemInfoHint>(this), Localized(item.Name()), description));
}

void ItemInfoHint::Show(engine::Vector3 position, const std::string& text) {
    StopRoutine(_showRoutine);
    Place(position);
    _showRoutine = StartRoutine(ShowRoutine(engine::Ref<ItemInfoHint>(this), text, std::string()));
}

// The strings are taken by value because the routine outlives the call that started it; references
// could dangle after the first wait.
engine::Task<void> ItemInfoHint::ShowRoutine(engine::Ref<ItemInfoHint> self, std::string title, std::string description) {
    // The box takes its place first, its texts a frame later, and shows once they are laid out.
    co_await engine::NextFrame();
    if (!self) co_return;
    screens::SetText(self->_titleText, title);
    const bool hasDescription = !description.empty();
    screens::SetText(self->_descriptionText, description);
    screens::Show(self->_descriptionText, hasDescription);
    screens::Show(self->_descriptionDividor, hasDescription);
    screens::Show(self->_effectsText, false);
    screens::Show(self->_effectsDividor, false);
    co_await engine::NextFrame();
    if (!self) co_return;
    if (engine::CanvasGroup* group = self->_canvasGroup.Get()) {
        // A fade left from an earlier Hide would otherwise go on pulling the alpha down to 0.
        engine::Tween::Kill(*group);
        group->SetAlpha(1.f);
    }
}

void ItemInfoHint::Hide(bool insta) {
    // A routine still waiting would set the alpha to 1 after this call.
    StopRoutine(_showRoutine);
    engine::CanvasGroup* group = _canvasGroup.Get();
    if (!group) return;
    engine::Tween::Kill(*group);
    if (insta) {
        group->SetAlpha(0.f);
        return;
    }
    engine::Ref<engine::CanvasGroup> ref(group);
    // Starts from the current alpha, so a hint that is already invisible stays so.
    engine::Tween::To<float>(
        engine::Ref<engine::Object>(group), [ref] { return ref ? ref->alpha() : 0.f; },
        [ref](float a) {
            if (ref) ref->SetAlpha(a);
        },
        0.f, kFadeSeconds);
}

void ItemInfoHint::Reflect(engine::Fields& f) {
    f("_titleText", _titleText);
    f("_descriptionText", _descriptionText);
    f("_effectsText", _effectsText);
    f("_descriptionDividor", _descriptionDividor);
    f("_effectsDividor", _effectsDividor);
    f("_tipRt", _tipRt);
    f("_canvasGroup", _canvasGroup);
}

} // namespace game
