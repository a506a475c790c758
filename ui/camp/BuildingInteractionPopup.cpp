/*
 * Fills a building's bubble and turns its button taps into events that carry the building. Setup
 * stores the building as a component reference and starts a repeating check of whether it can
 * move; later handlers get the building back through MyBuilding, which gives null once it is gone.
 * Taps on craft and move are passed straight on, while an upgrade tap is first checked against the
 * building's levels and may end in an info popup instead.
 */
#include "ui/camp/BuildingInteractionPopup.h"

#include "core/CommonHelper.h"
#include "core/GameContextRoot.h"
#include "core/IGameFactory.h"
#include "core/ISelectable.h"
#include "core/LocalizationManager.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/Observable.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEnumNames.h"

namespace game {

void BuildingInteractionPopup::Inject() { _gameFactory = GameContextRoot::Services().Resolve<IGameFactory>(); }

void BuildingInteractionPopup::Setup(IBuilding& building) {
    Inject();
    // IBuilding is an interface, so the reference is held on the component behind it; a building
    // that is no component would leave this null.
    _building = dynamic_cast<engine::Component*>(&building);

    const BuildingProfile* profile = building.BuildingProfile();
    if (engine::Image* icon = _interactionIconImage.Get()) {
        const auto* selectable = dynamic_cast<const ISelectable*>(&building);
        const engine::SpriteRef sprite = selectable ? selectable->InteractionSprite() : engine::SpriteRef();
        icon->SetSprite(sprite.path);
        // Without a picture of its own the button's glyph shows.
        icon->SetEnabled(!sprite.empty());
    }
    if (engine::Text* label = _text.Get()) {
        // Without a profile the name is empty, but the level is still passed on.
        label->SetText(CommonHelper::GetBuildingNameAndLevel(profile ? profile->Name() : std::string(), building.Level()));
    }
    // Tests the kind of building, not its level, so the button still takes taps at the last level
    // and OnUpgradeButton can explain why nothing happens.
    SetButtonEnabled(_upgradeButton.Get(), profile && profile->IsUpgradableBuilding());
    SetButtonEnabled(_moveButton.Get(), building.IsEnabledToMove());

    // A building that starts or stops working while its bubble is open: the move button follows.
    _disp = engine::Observable::Interval(kMoveRefreshSeconds).Subscribe([this](int64_t) {
        // The building is looked up anew on each tick, because it may have gone since Setup; then
        // the button stays as it was.
        if (IBuilding* standing = MyBuilding()) SetButtonEnabled(_moveButton.Get(), standing->IsEnabledToMove());
    });

    // The size and the transform are set before SetSizeWithDistance runs, so that call already
    // finds this building's values.
    _objectSize = building.InteractionIconSize();
    _objTr = const_cast<engine::Transform*>(&building.Transform());
    SetSizeWithDistance();
}

IBuilding* BuildingInteractionPopup::MyBuilding() const { return dynamic_cast<IBuilding*>(_building.Get()); }

bool BuildingInteractionPopup::CanBeUpgraded(const IBuilding& building) {
    const BuildingProfile* profile = building.BuildingProfile();
    if (!profile || !profile->IsUpgradableBuilding()) return false;
    // Levels count from 0: with three rows, level 1 gives 2 < 3 and can go up, while level 2 gives
    // 3 < 3 and cannot. An empty table never allows an upgrade from level 0.
    return building.Level() + 1 < static_cast<int>(profile->BuildingLevels().size());
}

void BuildingInteractionPopup::SetButtonEnabled(engine::Button* button, bool isEnabled) {
    if (!button) return;
    // Every picture of the button greys, its glyphs and labels too: our buttons draw their icons
    // as text.
    for (engine::Graphic* graphic : button->gameObject().GetComponentsInChildren<engine::Graphic>(true)) {
        graphic->SetMaterial(isEnabled ? engine::UIMaterial::Default : _inactiveButtonMaterial);
    }
    button->SetInteractable(isEnabled);
}

void BuildingInteractionPopup::SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

void BuildingInteractionPopup::OnCraftButton() {
    SetActive(_craftButtonHighlight, false);
    // Raised even when the building is gone, so subscribers must expect null; the move button does
    // the same, while the upgrade button returns early.
    OnCraftPressed.Invoke(MyBuilding());
}

void BuildingInteractionPopup::OnUpgradeButton() {
    SetActive(_upgradeButtonHighlight, false);
    IBuilding* building = MyBuilding();
    if (!building) return;
    if (CanBeUpgraded(*building)) {
        OnUpgradePressed.Invoke(building);
        return;
    }
    const BuildingProfile* profile = building->BuildingProfile();
    // Reached only when no further level exists, so an upgradable kind here is at its last one.
    // Without a localization manager the popup shows the not-defined text.
    if (profile && profile->IsUpgradableBuilding() && _gameFactory) {
        const LocalizationManager* texts = LocalizationManager::instance();
        _gameFactory->CreateInfoPopup(texts ? texts->GetText(kMaxUpgradeTextId) : std::string(LocalizationManager::kNotDefined));
    }
}

void BuildingInteractionPopup::OnMoveButton() {
    SetActive(_moveButtonHighlight, false);
    OnMovePressed.Invoke(MyBuilding());
}

// Goes through the virtual handler, so a subclass that overrides OnCraftButton changes the bubble
// tap as well.
void BuildingInteractionPopup::OnClick() { OnCraftButton(); }

void BuildingInteractionPopup::HighlightCraftButton(bool highlight) { SetActive(_craftButtonHighlight, highlight); }
void BuildingInteractionPopup::HighlightUpgradeButton(bool highlight) { SetActive(_upgradeButtonHighlight, highlight); }
void BuildingInteractionPopup::HighlightMoveButton(bool highlight) { SetActive(_moveButtonHighlight, highlight); }

// Ends the repeating check, whose callback holds a plain pointer to this popup and must not run
// after it is destroyed.
void BuildingInteractionPopup::OnDestroyed() { _disp.Dispose(); }

void BuildingInteractionPopup::Reflect(engine::Fields& f) {
    // The base lists its own fields first; the handlers registered at the end are the ones the
    // template's buttons call by name.
    ObjectInteractionPopup::Reflect(f);
    f("_craftButton", _craftButton);
    f("_upgradeButton", _upgradeButton);
    f("_moveButton", _moveButton);
    f("_craftButtonHighlight", _craftButtonHighlight);
    f("_upgradeButtonHighlight", _upgradeButtonHighlight);
    f("_moveButtonHighlight", _moveButtonHighlight);
    f("_interactionIconImage", _interactionIconImage);
    f("_inactiveButtonMaterial", _inactiveButtonMaterial);
    f.Method("OnCraftButton", &BuildingInteractionPopup::OnCraftButton);
    f.Method("OnUpgradeButton", &BuildingInteractionPopup::OnUpgradeButton);
    f.Method("OnMoveButton", &BuildingInteractionPopup::OnMoveButton);
}

} // namespace game
