/*
 * Follows one patient's hit points through a subscription that drives the ring and the countdown.
 * At full health OnHp ends the subscription, raises OnHealingEnd and closes the popup. Separately,
 * each update measures the camera's distance to the ground and moves the top part to suit it.
 */
#include "ui/character/HealingCharacterProcessPopup.h"

#include "data/items/CharacterProfile.h"
#include "data/records/CharacterData.h"
#include "engine/camera/Camera.h"
#include "engine/math/Ray.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
}

void HealingCharacterProcessPopup::OnCreate() {
    BasePopup::OnCreate();
    _camera = engine::Camera::main();
}

void HealingCharacterProcessPopup::Setup(const PopupArgs& args) {
    // The first argument that holds a CharacterData* is taken; without one the popup stays as it
    // was.
    for (const std::any& arg : args) {
        if (const auto* data = std::any_cast<CharacterData*>(&arg)) {
            Setup(*data);
            return;
        }
    }
}

void HealingCharacterProcessPopup::Setup(CharacterData* data) {
    myCharacter = data;
    if (!data) return;
    if (engine::Image* icon = _characterIcon.Get()) icon->SetSprite(data->Profile() ? data->Profile()->IconSprite().path : std::string());
    if (engine::GameObject* timer = _healingTimer.Get()) timer->SetActive(true);
    // Setup may run again for the same popup, so the former watch ends before a new one starts.
    _disp.Dispose();
    engine::Ref<HealingCharacterProcessPopup> self(this);
    _disp = data->Hp().Subscribe([self](const float& hp) {
        if (self) self->OnHp(hp);
    });
}

void HealingCharacterProcessPopup::OnHp(float hp) {
    if (engine::Image* fill = _processFill.Get()) fill->SetFillAmount(hp / CharacterData::MAX_CHARACTER_HP);
    SetTimer(static_cast<int>((CharacterData::MAX_CHARACTER_HP - hp) * CharacterData::TENT_HEALING_SPEED_SECONDS_PER_HP));
    if (hp < CharacterData::MAX_CHARACTER_HP) return;
    if (engine::GameObject* timer = _healingTimer.Get()) timer->SetActive(false);
    _disp.Dispose();
    OnHealingEnd.Invoke(this);
    // Checked after the event, because a listener may already have started closing the popup.
    if (!IsClosing()) OnPressedClosePopup();
}

void HealingCharacterProcessPopup::SetTimer(int seconds) {
    engine::Text* text = _healingTimerText.Get();
    if (!text) return;
    seconds = std::max(seconds, 0);
    // For example, 93784 seconds give 1 day, 2 hours, 3 minutes and 4 seconds, shown as "1d
    // 02:03:04".
    const int days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60, secs = seconds % 60;
    text->SetText(days > 0 ? engine::Format("{0:D1}d {1:D2}:{2:D2}:{3:D2}", days, hours, minutes, secs)
                           : engine::Format("{0:D2}:{1:D2}:{2:D2}", hours, minutes, secs));
}

void HealingCharacterProcessPopup::SetSize(float objectSize) {
    engine::RectTransform* top = _topPart.Get();
    if (!top) return;
    const engine::Vector2 at = top->anchoredPosition();
    top->SetAnchoredPosition({at.x, objectSize * 0.5f});
}

void HealingCharacterProcessPopup::OnActivate() {
    // Shown again (the camp came back from the map): the patient may have healed meanwhile.
    if (myCharacter) Setup(myCharacter);
}

void HealingCharacterProcessPopup::OnUpdate() {
    if (engine::Camera* camera = _camera.Get()) {
        const engine::Transform& eye = camera->transform();
        engine::Vector3 forward = eye.forward();
        const float length = forward.magnitude();
        engine::RaycastHit hit;
        // A zero-length direction cannot be normalised, and a hit closer than kMinDistance is
        // dropped, which keeps the division below away from zero.
        if (length > 0.00001f &&
            engine::Physics::Raycast(engine::Ray(eye.position(), forward / length), hit, engine::Physics::Infinity, _groundLayerMask) &&
            hit.distance >= kMinDistance) {
            _groundDistance = hit.distance;
        }
    }
    // The size shrinks as the distance grows: with a base size of 150, a distance of 120 gives 75,
    // and SetSize puts the top part at a height of 37.5.
    SetSize(_baseSize / (_groundDistance / kReferenceDistance));
}

void HealingCharacterProcessPopup::OnDestroyed() { _disp.Dispose(); }

void HealingCharacterProcessPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_processFill", _processFill);
    f("_characterIcon", _characterIcon);
    f("_topPart", _topPart);
    f("_baseSize", _baseSize);
    f("_healingTimer", _healingTimer);
    f("_healingTimerText", _healingTimerText);
    f("_groundLayerMask", _groundLayerMask);
}

} // namespace game
