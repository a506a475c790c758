/*
 * Shows a status bubble for a character, reports its opening and its taps, and closes itself when
 * a hungry character has energy again. Setup picks the sprite by status, may lay the character's
 * own icon over it, and stores the character and status that EventPairs later turns into event
 * arguments. OnClick runs the pre-click listeners, then the click listeners, then sends the event
 * and may close the bubble.
 */
#include "ui/character/CharacterStatusPopup.h"

#include "characters/CharacterView.h"
#include "core/CommonEvent.h"
#include "core/CommonHelper.h"
#include "data/records/CharacterData.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace game {

void CharacterStatusPopup::Setup(ICharacterView* character, CharacterStatusType statusType, bool ignoreCharacterStatusIcon) {
    _character = dynamic_cast<CharacterView*>(character);
    _statusType = statusType;
    const size_t index = static_cast<size_t>(statusType);
    if (engine::Image* icon = _iconImage.Get()) {
        // The sprite list is indexed by the status value, so its order must follow the enum; a
        // status past its end shows no sprite.
        icon->SetSprite(index < _statusSprites.size() ? _statusSprites[index].path : std::string());
    }
    CharacterView* view = _character.Get();
    if (view && statusType == CharacterStatusType::Hungry) {
        if (const CharacterData* data = view->Data()) {
            engine::Ref<CharacterStatusPopup> self(this);
            // The token is kept in disp so that OnDestroyed can end the subscription.
            disp = data->Energy().Subscribe([self](const float& energy) {
                // Fed (or rested): the bubble has nothing more to say.
                if (self && energy > 0.f && !self->IsClosing()) self->OnPressedClosePopup();
            });
        }
    }
    // A bubble over a bare node has no character whose icon it could show.
    if (!ignoreCharacterStatusIcon && view) SetOverrideIcon(view->StatusIcon());
    CommonEvent::SendEvent("Window_opened", EventPairs("window_name"));
}

void CharacterStatusPopup::SetOverrideIcon(const engine::SpriteRef& sprite) {
    // The base image gets the empty sprite so that the status picture set in Setup does not show
    // behind the override.
    if (engine::Image* icon = _iconImage.Get()) icon->SetSprite(_emptyStatusSprite.path);
    if (engine::Image* over = _overrideIconImage.Get()) {
        over->SetSprite(sprite.path);
        over->gameObject().SetActive(!sprite.empty());
    }
}

EventArgs CharacterStatusPopup::EventPairs(std::string_view key) const {
    // Keys and values alternate in one flat list. For a missing tool it holds four entries: the
    // given key, the status name, "tool" and the equipment type's name.
    EventArgs pairs{std::string(key), CommonHelper::GetCharacterStatusName(_statusType)};
    if (_statusType == CharacterStatusType::NoTool) {
        if (const CharacterView* view = _character.Get()) {
            pairs.emplace_back("tool");
            pairs.emplace_back(std::string(engine::EnumName(view->NoEquipmentType())));
        }
    }
    return pairs;
}

void CharacterStatusPopup::OnClick() {
    if (IsClosing()) return;
    _onPreClicked.Invoke();
    _onClicked.Invoke();
    CommonEvent::SendEvent("UITap", EventPairs("button_name"));
    if (_closeOnClick) OnPressedClosePopup();
}

void CharacterStatusPopup::SetPreClickedAction(std::function<void()> action, bool add) {
    if (!action) return;
    if (add) {
        // The list and the subscription share one copy of the action, so its target type can still
        // be read when it is to be removed.
        auto kept = std::make_shared<std::function<void()>>(std::move(action));
        engine::Disposable token = _onPreClicked.Subscribe([kept] { (*kept)(); });
        _preClickActions.emplace_back(kept, std::move(token));
        return;
    }
    // A std::function cannot be compared; the one taken off is the last added of the same target
    // type, which is what the openers (one action each) need.
    for (auto it = _preClickActions.rbegin(); it != _preClickActions.rend(); ++it) {
        if (it->first->target_type() != action.target_type()) continue;
        it->second.Dispose();
        // A reverse iterator's base() lies one place further on. With three entries and a match on
        // the last, it.base() is the end, while std::next(it).base() is index 2, the entry to
        // erase.
        _preClickActions.erase(std::next(it).base());
        return;
    }
}

void CharacterStatusPopup::OnDestroyed() {
    // Both kinds of subscription are let go before the base class tears down the popup.
    disp.Dispose();
    _preClickActions.clear();
    BasePopup::OnDestroyed();
}

void CharacterStatusPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_iconImage", _iconImage);
    f("_overrideIconImage", _overrideIconImage);
    f("_emptyStatusSprite", _emptyStatusSprite);
    f("_statusSprites", _statusSprites);
    f("CloseOnClick", _closeOnClick);
    f.Method("OnClick", &CharacterStatusPopup::OnClick);
}

} // namespace game
