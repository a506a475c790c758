/*
 * Waits kCreateDelay seconds after activation, then has the game factory make a title and gives it
 * the entity on the same object. DestroyMe undoes both the wait and the title, so the next
 * activation starts the wait afresh.
 */
#include "location/BuildingDynamicTitleController.h"

#include "core/GameContextRoot.h"
#include "core/IGameFactory.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "location/BuildingDynamicTitleView.h"
#include "location/IEntityWithDynamicTitle.h"

namespace game {

void BuildingDynamicTitleController::Reflect(engine::Fields& f) { f("MeIsActive", MeIsActive); }

void BuildingDynamicTitleController::Inject() {
    if (_servicesGiven) return;
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (!root) return;
    const engine::Container& services = root->container();
    if (services.IsBound<IGameFactory>()) _gameFactory = services.Resolve<IGameFactory>();
}

void BuildingDynamicTitleController::OnActivate() {
    if (!MeIsActive || !GetComponent<IEntityWithDynamicTitle>()) return;
    Inject();
    // Drops a call still waiting, so that two activations in a row lead to one pending title.
    CancelCalls("CreateTitle");
    CallLater("CreateTitle", kCreateDelay, [this] { CreateTitle(); });
}

void BuildingDynamicTitleController::CreateTitle() {
    // An existing title is kept, so a late call makes no second one.
    if (!isActiveAndEnabled() || titleView) return;
    engine::GameObject* title = _gameFactory ? _gameFactory->CreateBuildingDynamicTitle(transform()) : nullptr;
    BuildingDynamicTitleView* view = title ? title->GetComponent<BuildingDynamicTitleView>() : nullptr;
    if (!view) return;
    titleView = view;
    view->Setup(GetComponent<IEntityWithDynamicTitle>());
}

void BuildingDynamicTitleController::DestroyMe() {
    CancelCalls("CreateTitle");
    if (BuildingDynamicTitleView* view = titleView.Get()) scene().Destroy(view->gameObject());
    // With the reference cleared, DestroyMe can run again without effect, as when destruction
    // follows deactivation.
    titleView = nullptr;
}

} // namespace game
