/*
 * Runs a small bubble over a building that reports one fixed recipe when tapped and then removes
 * itself. Setup wires two ways out: the location selector's dropped selection closes the popup,
 * and a tap on the inner bubble goes through OnClicked, which looks the recipe up and raises
 * OnCraftSelected before closing. Both end in OnPressedClosePopup, where a shared closed flag lets
 * the first close win.
 */
#include "ui/camp/popups/SingleCraftBuildingInteractionPopup.h"

#include "core/CommonHelper.h"
#include "core/IGameController.h"
#include "core/ISelectable.h"
#include "core/IGameStage.h"
#include "core/ObjectSelectorBase.h"
#include "core/worldui/UIFollowToWorldObject.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/IGameData.h"
#include "engine/camera/Camera.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/ICampStage.h"
#include "location/ObjectSelectorLocation.h"
#include "ui/camp/ObjectInteractionPopup.h"

namespace game {

void SingleCraftBuildingInteractionPopup::Setup(IBuilding* building, bool /*useNewFocus*/) {
    Inject();
    _building = engine::Ref<engine::Object>(dynamic_cast<engine::Component*>(building));
    ICampStage* stage = ICampStage::Of(_gameController ? _gameController->CurStage() : nullptr);
    if (ObjectSelectorLocation* selector = stage ? stage->GetObjectSelectorLocation() : nullptr) {
        // The selector's own drop of the selection, which its camp events leave out.
        static_cast<ObjectSelectorBase&>(*selector).OnDeselectedSelection.Subscribe([this] { OnPressedClosePopup(); }).AddTo(this);
    }
    ObjectInteractionPopup* bubble = _interactionPopup.Get();
    // Without an inner bubble there is nothing to tap or place, but the selection handler above,
    // once subscribed, can still close the popup.
    if (!bubble) return;
    if (building) {
        // The bubble shows what it stands over, like every other building's: its icon and its
        // name with its level.
        const auto* selectable = dynamic_cast<const ISelectable*>(building);
        const BuildingProfile* profile = building->BuildingProfile();
        bubble->Setup(selectable ? selectable->InteractionSprite() : engine::SpriteRef(), _interactionSize,
                      const_cast<engine::Transform*>(&building->Transform()),
                      CommonHelper::GetBuildingNameAndLevel(profile ? profile->Name() : std::string(), building->Level()));
    } else {
        bubble->Setup(_interactionSize);
    }
    bubble->OnClicked().Subscribe([this] { OnClicked(); }).AddTo(this);
    if (building) {
        auto* follow = bubble->gameObject().AddComponent<UIFollowToWorldObject>();
        follow->SetKeepInside(true);
        follow->Setup(engine::Camera::main(), nullptr, const_cast<engine::Transform*>(&building->Transform()), {0.f, 0.f});
    }
}

const CraftRecipe* SingleCraftBuildingInteractionPopup::Recipe() const {
    // An empty id skips the lookup and ends in the same logged error as an id the game data does
    // not know, so callers get null in both cases.
    const CraftRecipe* recipe = _gameData && !_craftRecipe.empty() ? _gameData->GetCraftRecipe(_craftRecipe) : nullptr;
    if (!recipe) engine::Log::Error("The single-craft bubble names no recipe the design data has: '" + _craftRecipe + "'");
    return recipe;
}

void SingleCraftBuildingInteractionPopup::OnClicked() {
    if (_closed) return;
    // A missing recipe is not reported, yet the bubble still closes. Listeners run before the
    // close; one that closes the popup itself makes the call below do nothing.
    if (const CraftRecipe* recipe = Recipe()) OnCraftSelected.Invoke(recipe);
    OnPressedClosePopup();
}

void SingleCraftBuildingInteractionPopup::OnPressedClosePopup() {
    if (_closed) return;
    // Set before Destroy, which unlike DestroyNow need not remove the object at once: a tap or a
    // dropped selection arriving meanwhile finds the flag and stops.
    _closed = true;
    scene().Destroy(gameObject());
}

void SingleCraftBuildingInteractionPopup::SetHighlightActive(bool active) {
    if (ObjectInteractionPopup* bubble = _interactionPopup.Get()) bubble->SetHighlightActive(active);
}

void SingleCraftBuildingInteractionPopup::Reflect(engine::Fields& f) {
    BuildingPopup::Reflect(f);
    f("_craftRecipe", _craftRecipe);
    f("_interactionPopup", _interactionPopup);
    f("_interactionSize", _interactionSize);
    f.Method("OnClicked", &SingleCraftBuildingInteractionPopup::OnClicked);
}

} // namespace game
