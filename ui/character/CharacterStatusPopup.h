#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "core/CharacterStatusType.h"
#include "core/ICharacterStatusPopup.h"
#include "core/analytics/EventArgs.h"
#include "core/popups/BasePopup.h"
#include "engine/assets/AssetRef.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
}

namespace game {

class CharacterView;

// The small tappable icon over a camp character (or over any object) that says what holds it
// up: hungry, the storage is full, a tool is missing, wounded. It only shows the status and
// reports the tap; the opener decides what the tap does. A hungry bubble closes by itself as soon
// as its character has energy again.
class CharacterStatusPopup : public BasePopup, public ICharacterStatusPopup {
public:
    // set-up (the factory's)
    using BasePopup::Setup;
    void Setup(ICharacterView* character, CharacterStatusType statusType, bool ignoreCharacterStatusIcon) override;
    // An item's picture in place of the status picture; none hides it.
    void SetOverrideIcon(const engine::SpriteRef& sprite);

    // the tap: OnPreClicked, then OnClicked, then one "UITap"; closes only with CloseOnClick
    virtual void OnClick();
    void SetPreClickedAction(std::function<void()> action, bool add);
    engine::Event<>& OnPreClicked() { return _onPreClicked; }
    engine::Event<>& OnClicked() override { return _onClicked; }
    bool CloseOnClick() const { return _closeOnClick; }
    void SetCloseOnClick(bool value) override { _closeOnClick = value; }

    CharacterStatusType StatusType() const { return _statusType; }
    CharacterView* Character() const { return _character.Get(); }

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    // The pairs of the bubble's analytics: its status, and the missing tool of a NoTool bubble.
    EventArgs EventPairs(std::string_view key) const;

    engine::Event<> _onPreClicked;
    engine::Event<> _onClicked;
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Image> _overrideIconImage;
    engine::SpriteRef _emptyStatusSprite;
    std::vector<engine::SpriteRef> _statusSprites;   // by CharacterStatusType
    bool _closeOnClick = false;
    engine::Ref<CharacterView> _character;
    CharacterStatusType _statusType = CharacterStatusType::Hungry;
    // The added pre-click actions, so one can be taken off again.
    std::vector<std::pair<std::shared_ptr<std::function<void()>>, engine::Disposable>> _preClickActions;
    engine::Disposable disp;   // a hungry bubble's watch on the energy
};

} // namespace game
