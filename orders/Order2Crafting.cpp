/*
 * Runs a crafting job as three stages: a walk to the craft point, the timed work there, and the
 * return to the storage. The order's Setup builds the stages and copies items, tool and damage
 * from the recipe, then leaves the order waiting for an actor. Saved parameters hold ids and the
 * work position rather than pointers. After a load, ReadParameters looks the recipe up by its id,
 * and RestoreActorState binds the building before the actor is put back to work.
 */
#include "orders/Order2Crafting.h"

#include "data/items/CraftRecipe.h"
#include "data/items/ItemProfile.h"
#include "data/items/ItemTool.h"
#include "data/orders/IOrder2Stage.h"
#include "data/orders/IOrderData.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CharacterData.h"
#include "data/records/CharacterEquipment.h"
#include "data/saves/RecordClassNames.h"
#include "data/saves/RecordText.h"
#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"

namespace game {

// --- stage ------------------------------------------------------------------------------------

Order2StageCrafting::Order2StageCrafting(IOrderData* data, IOrder2* order)
    : Order2StageBase(StageType::Crafting, data, order) {}

std::string_view Order2StageCrafting::ClassName() const { return RecordClassNames::Order2StageCrafting; }

// The recipe pointer is used while running and its id is what gets saved. With no view or no craft
// point, _pos and _rot keep the values they had.
void Order2StageCrafting::Setup(const ICraftBuildingView* bView, const CraftRecipe* recipe) {
    _craftRecipe = recipe;
    crafRecipeId = recipe ? recipe->Id() : std::string();
    engine::Transform* point = bView ? bView->CraftPoint() : nullptr;
    if (point) {
        _pos = point->position();
        _rot = point->eulerAngles();
    }
}

// The recipe gives a base time and the actor turns it into its own. With updateTimers false the
// times already set stay, so work in progress keeps its length.
void Order2StageCrafting::SetActor(IOrder2Actor* actor, bool updateTimers) {
    Order2StageBase::SetActor(actor, updateTimers);
    if (actor && updateTimers && _craftRecipe) SetTimes(actor->GetCraftingTime(static_cast<float>(_craftRecipe->CraftingTime())));
}

// A recipe without a tool passes even with no actor. Otherwise data, order, actor and character
// record must all be present, or the stage refuses to start.
bool Order2StageCrafting::OnStartStage() {
    EquipmentType slot = _craftRecipe ? _craftRecipe->MustHaveEquipment() : EquipmentType::Nothing;
    bool can = slot == EquipmentType::Nothing;
    if (!can && _data && _myOrder && _myOrder->MyActor()) {
        if (const CharacterData* ch = _data->GetCharacter(_myOrder->MyActor()->ActorId())) {
            const CharacterEquipment& eq = ch->Equipment();
            // The cast gives null for an empty slot or an item that is not an ItemTool; then
            // HasEquipment alone decides. A worn tool with UsingValue 0 fails, one with 0.5
            // passes.
            auto* tool = dynamic_cast<const ItemTool*>(eq.GetEquipment(slot).get());
            can = eq.HasEquipment(slot, true) && (!tool || tool->UsingValue() > 0.f);
        }
    }
    if (!can) {
        // Listeners hear of the refusal here, because the base start is skipped.
        _onStageStarted.Invoke(this, false, StageFailType::NoTool);
        return false;
    }
    return Order2StageBase::OnStartStage();
}

void Order2StageCrafting::RestoreActorState() {
    if (!_myOrder || !_myActor) return;
    // The character stands at the work point while the stage runs on its time.
    _myActor->RestoreForOrder(_myOrder, _pos, _rot);
    // Hands the actor the stage's own last action time, so its clock agrees with the stage.
    _myActor->ResetLastActionTime(_lastActionTime);
}

void Order2StageCrafting::WriteParameters(std::vector<ServerPlayerParameter>& prms) const {
    prms.push_back({"recipe_id", crafRecipeId});
    prms.push_back({"pos", VectorToRecordText(_pos)});
    prms.push_back({"rot", VectorToRecordText(_rot)});
}

// Needs _data set beforehand: without it the recipe stays null, and a non-empty id is logged as
// unknown.
void Order2StageCrafting::ReadParameters(const std::vector<ServerPlayerParameter>& prms) {
    crafRecipeId = std::string(FindParam(prms, "recipe_id"));
    _craftRecipe = _data ? _data->GetCraftRecipe(crafRecipeId) : nullptr;
    if (!_craftRecipe && !crafRecipeId.empty()) engine::Log::Warning("A crafting stage names an unknown recipe: " + crafRecipeId);
    _pos = RecordTextToVector(FindParam(prms, "pos"));
    _rot = RecordTextToVector(FindParam(prms, "rot"));
}

// --- order ------------------------------------------------------------------------------------

Order2Crafting::Order2Crafting(IOrderData* data) : Order2Base(data) { _orderType = Order2Type::Crafting; }

Order2Crafting::Order2Crafting() { _orderType = Order2Type::Crafting; }

std::string_view Order2Crafting::ClassName() const { return RecordClassNames::Order2Crafting; }

// Each stage gets its position now, from the view. A null view leaves an empty building id and a
// walk without a target.
void Order2Crafting::Setup(const ICraftBuildingView* view, const CraftRecipe* recipe, engine::Vector3 storagePos) {
    bView = view;
    buildingId = view ? view->BuildingViewId() : std::string();
    _craftRecipe = recipe;
    crafRecipeId = recipe ? recipe->Id() : std::string();

    auto walk = std::make_unique<Order2StageMoveToTarget>(_data, this);
    if (engine::Transform* point = view ? view->CraftPoint() : nullptr) walk->Setup(point->position());
    auto craft = std::make_unique<Order2StageCrafting>(_data, this);
    craft->Setup(view, recipe);
    auto back = std::make_unique<Order2StageReturnToStorage>(_data, this);
    engine::Transform* building = view ? view->BuildingTransform() : nullptr;
    // The return stage gets the building's own position, not the craft point; without a transform
    // it gets zero.
    back->Setup(building ? building->position() : engine::Vector3::zero(), storagePos);
    // The stages are added in the order they are to be played.
    AddStage(std::move(walk));
    AddStage(std::move(craft));
    AddStage(std::move(back));

    if (recipe) {
        _usedItems = recipe->Ingredients();
        _takedItems = recipe->ResultingItems();
        _requiredEquipment = recipe->MustHaveEquipment();
        _toolDamage = static_cast<float>(recipe->ToolDamage());
    }
    LookUpRequiredEquipmentIcon();
    // No stage is current yet: -1 lies before the first index, 0.
    stageIndex = -1;
    _state = Order2State::WaitingActor;
}

// A null view returns before the shared restore, so the actor is not put back either.
void Order2Crafting::RestoreBuilding(const ICraftBuildingView* view) {
    if (!view) {
        engine::Log::Error("Cannot find crafting building. Id: " + buildingId);
        return;
    }
    bView = view;
    RestoreActorStateBase();
}

void Order2Crafting::ResetOrCompleteAfterPause(float pauseInterval) {
    // The actor is put back at its work point first, and the base then deals with the length of
    // the pause.
    if (IOrder2Stage* stage = CurrentStage()) stage->RestoreActorState();
    Order2Base::ResetOrCompleteAfterPause(pauseInterval);
}

void Order2Crafting::RestoreActorState() {
    const ICraftBuildingView* view = bView.Get();
    IOrderTargetFinder* finder = _data ? _data->OrderTargetFinder() : nullptr;
    // The finder is asked only when the order no longer holds a view.
    if (!view && finder) view = finder->FindCraftBuilding(buildingId);
    // With nowhere to search, the actor is restored without a building. A finder that finds
    // nothing goes on to RestoreBuilding, which logs the missing id.
    if (!view && !finder) {
        RestoreActorStateBase();
        return;
    }
    RestoreBuilding(view);
}

engine::SpriteRef Order2Crafting::GetIcon() const {
    const std::vector<ItemPtr> results = _craftRecipe ? _craftRecipe->ResultingItems() : std::vector<ItemPtr>{};
    // Falls back to the base icon when there is no recipe, no result, or a first result without a
    // profile.
    if (results.empty() || !results.front() || !results.front()->ItemProfile()) return Order2Base::GetIcon();
    return results.front()->ItemProfile()->IconSprite();
}

engine::Transform* Order2Crafting::GetTargetView() const {
    const ICraftBuildingView* view = bView.Get();
    return view ? view->BuildingTransform() : nullptr;
}

engine::Transform* Order2Crafting::GetContactTransform() const {
    const ICraftBuildingView* view = bView.Get();
    return view ? view->CraftPoint() : nullptr;
}

// _toolDamage is the recipe's base damage, which the actor converts to its own amount. With no
// actor bound the shirt is left as it is.
void Order2Crafting::OnKindFinishActions() {
    // Crafting wears the shirt as well as the recipe's tool.
    if (_data && _myActor) _data->SetDamageForTool(_myActor->ActorId(), EquipmentType::Shirt, _myActor->GetToolDamage(_toolDamage));
}

void Order2Crafting::WriteParameters(std::vector<ServerPlayerParameter>& prms) const {
    prms.push_back({"building_id", buildingId});
    prms.push_back({"recipe_id", crafRecipeId});
}

// Restores ids and recipe only; the view stays unbound until RestoreActorState searches by
// buildingId. An unknown recipe is not logged here, as the stage does that for its own copy of the
// id.
void Order2Crafting::ReadParameters(const std::vector<ServerPlayerParameter>& prms) {
    buildingId = std::string(FindParam(prms, "building_id"));
    crafRecipeId = std::string(FindParam(prms, "recipe_id"));
    _craftRecipe = _data ? _data->GetCraftRecipe(crafRecipeId) : nullptr;
}

} // namespace game
