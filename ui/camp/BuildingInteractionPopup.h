#pragma once
#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/ui/Graphic.h"
#include "ui/camp/ObjectInteractionPopup.h"

namespace engine {
class Button;
class Component;
} // namespace engine

namespace game {

class IBuilding;
class IGameFactory;

// The bubble over a building: its name and level, and three buttons that lead to its crafting,
// its upgrade and moving it. The buttons raise events with the building; the camp decides what
// they open. A button the building cannot use is greyed and takes no taps; the move button
// follows the building's movability within a second.
class BuildingInteractionPopup : public ObjectInteractionPopup {
public:
    static constexpr double kMoveRefreshSeconds = 1.0;
    static constexpr std::string_view kMaxUpgradeTextId = "text-id-building-max-upgrade";

    // events: raised with the bubble's building
    engine::Event<IBuilding*> OnCraftPressed;
    engine::Event<IBuilding*> OnUpgradePressed;
    engine::Event<IBuilding*> OnMovePressed;

    // set-up
    using ObjectInteractionPopup::Setup;
    void Setup(IBuilding& building);
    // Greys everything the button draws (its own image included) and stops its taps, or the
    // reverse.
    void SetButtonEnabled(engine::Button* button, bool isEnabled);
    // The building; null once it is gone.
    IBuilding* MyBuilding() const;
    // Its level is below the last row of its profile and the profile is upgradable.
    static bool CanBeUpgraded(const IBuilding& building);

    // buttons (bound in the template); each hides its own highlight first
    virtual void OnCraftButton();
    // Raises OnUpgradePressed when the building can go up a level; at its last level (an
    // upgradable kind) the info popup says so; otherwise nothing.
    virtual void OnUpgradeButton();
    virtual void OnMoveButton();
    // A tap on the bubble (or on its building again) is the craft button; the camp removes the
    // bubble.
    void OnClick() override;

    // highlights (the hint system)
    void HighlightCraftButton(bool highlight);
    void HighlightUpgradeButton(bool highlight);
    void HighlightMoveButton(bool highlight);

    // services
    void Inject();

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

protected:
    static void SetActive(const engine::Ref<engine::GameObject>& object, bool active);

    engine::Ref<IGameFactory> _gameFactory;
    engine::Ref<engine::Button> _craftButton;
    engine::Ref<engine::Button> _upgradeButton;
    engine::Ref<engine::Button> _moveButton;
    engine::Ref<engine::GameObject> _craftButtonHighlight;
    engine::Ref<engine::GameObject> _upgradeButtonHighlight;
    engine::Ref<engine::GameObject> _moveButtonHighlight;
    engine::Ref<engine::Image> _interactionIconImage;
    engine::UIMaterial _inactiveButtonMaterial = engine::UIMaterial::Greyed;
    engine::Ref<engine::Component> _building;  // the building's scene component
    engine::Disposable _disp;                  // the move button's refresh
};

} // namespace game
