/*
 * Switches one bed between its looks by toggling the portrait image and the lock object, and
 * animates its scale when selected. A tap only passes the view itself to the OnClicked
 * subscribers; what it means is up to them.
 */
#include "ui/character/CharacterTentItemView.h"

#include "data/items/CharacterProfile.h"
#include "data/records/CharacterData.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace game {

void CharacterTentItemView::Setup(CharacterData* data) {
    _character = data;
    if (engine::Image* icon = _characterIcon.Get()) {
        const CharacterProfile* profile = data ? data->Profile() : nullptr;
        icon->SetSprite(profile ? profile->IconSprite().path : std::string());
        icon->SetEnabled(true);
    }
    SetLocked(false);
}

void CharacterTentItemView::SetupEmpty() {
    _character = nullptr;
    // SetLocked(false) switches the portrait on, so hiding it has to come afterwards.
    SetLocked(false);
    if (engine::Image* icon = _characterIcon.Get()) icon->SetEnabled(false);
}

void CharacterTentItemView::SetLocked(bool locked) {
    if (engine::Image* icon = _characterIcon.Get()) icon->SetEnabled(!locked);
    if (engine::GameObject* lock = _lock.Get()) lock->SetActive(locked);
}

// The lock object's own active flag is the state, so a view without a lock object never counts as
// locked.
bool CharacterTentItemView::IsLocked() const {
    const engine::GameObject* lock = _lock.Get();
    return lock && lock->activeSelf();
}

void CharacterTentItemView::SetSelected(bool selected) {
    const float scale = selected ? kSelectedScale : 1.f;
    // A scale change still running is stopped first, or two would pull at the same transform.
    engine::Tween::Kill(transform());
    engine::Tween::Scale(transform(), scale, kScaleSeconds);
}

void CharacterTentItemView::OnClick() { OnClicked.Invoke(this); }

void CharacterTentItemView::Reflect(engine::Fields& f) {
    f("_characterIcon", _characterIcon);
    f("_lock", _lock);
    f.Method("OnClick", &CharacterTentItemView::OnClick);
}

} // namespace game
