/*
 * Holds the numbered states of a camp object and switches between them. SetState is where the
 * current state changes: it turns the states' scene parts on or off and then stores the number.
 * The getters for title, contact point and icon look the state up again on each call, so they
 * follow a change without being told. On start the object also takes its cells on the placement
 * grid.
 */
#include "location/CustomObjectBase.h"

#include <cmath>

#include "core/CommonHelper.h"
#include "core/worldui/HintPointer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/BuildingSystem.h"
#include "location/ResourceView.h"

namespace game {

// --- the scene data of a state ------------------------------------------------------------------

void CustomObjectItemAmount::Reflect(engine::Fields& f) {
    f("Id", Id);
    f("Amount", Amount);
}

void CustomObjectStateInfo::Reflect(engine::Fields& f) {
    f("TitleTextId", TitleTextId);
    f("StateObj", StateObj);
    f("contactPos", contactPos);
    f("contactIcon", contactIcon);
    f("StatePopup", StatePopup);
    f("AniName", AniName);
    f("AniTime", AniTime);
    f("AniFlagDisableTrigger", AniFlagDisableTrigger);
    f("OrderProcessTitleTextId", OrderProcessTitleTextId);
    f("ReqEquipment", ReqEquipment);
    f("ToolDamage", ToolDamage);
    // The keys ReqItems and TakeItems fill the ...Amounts fields, which hold plain ids and counts.
    // The real item lists are built from them when the work starts.
    f("ReqItems", ReqItemAmounts);
    f("TakeItems", TakeItemAmounts);
    f("NextState", NextState);
    f("_actionParameters", _actionParameters);
}

// --- the object ---------------------------------------------------------------------------------

void CustomObjectBase::Reflect(engine::Fields& f) {
    f("_id", _id);
    f("StateInfos", StateInfosList);
    f("repairPopupTitleTextId", repairPopupTitleTextId);
    f("actionButtonTextId", actionButtonTextId);
    f("_size", _size);
}

const std::string& CustomObjectBase::Id() const {
    // An empty _id counts as not set yet. The id found is kept in the mutable field, so the scene
    // lookup is not repeated once it has given one, and the returned reference stays tied to the
    // object.
    if (_id.empty()) _id = CommonHelper::GetSceneObjectId(transform());
    return _id;
}

std::string CustomObjectBase::ActualOrderProcessTitleTextId() const {
    const CustomObjectStateInfo* info = ActualStateInfo();
    return info ? info->OrderProcessTitleTextId : std::string();
}

const CustomObjectStateInfo* CustomObjectBase::GetState(int index) const {
    // With three states the valid indices are 0 to 2, so -1 and 3 both give null. The size is cast
    // to int so that a negative index is compared as a signed number.
    if (index < 0 || index >= static_cast<int>(StateInfosList.size())) return nullptr;
    return &StateInfosList[static_cast<size_t>(index)];
}

void CustomObjectBase::SetState(int newState) {
    // A state from a save, a design value or a story flag that the object does not have would
    // leave it without a look and without rules: it keeps the state it is in.
    if (!IsValidState(newState)) {
        engine::Log::Error("Camp object " + Id() + " has no state " + std::to_string(newState) + " (it has " +
                           std::to_string(StateInfosList.size()) + "); it stays in state " + std::to_string(_state));
        return;
    }
    for (size_t i = 0; i < StateInfosList.size(); ++i) {
        // Each state's part is visited, not just the old and the new one, so calling this with the
        // current state repairs the look after outside changes. A state without a part is skipped.
        if (engine::GameObject* part = StateInfosList[i].StateObj.Get()) part->SetActive(static_cast<int>(i) == newState);
    }
    _state = newState;
}

engine::Transform* CustomObjectBase::GetContactTransform() const {
    const CustomObjectStateInfo* info = ActualStateInfo();
    // Without a contact point, or without a valid state, the object's own position serves, so the
    // result is never null.
    if (info && info->contactPos) return info->contactPos.Get();
    return &transform();
}

engine::SpriteRef CustomObjectBase::GetContactIcon() const {
    const CustomObjectStateInfo* info = ActualStateInfo();
    // The icon depends on the contact point: a state with an icon but no contactPos yields an
    // empty sprite.
    if (info && info->contactPos) return info->contactIcon;
    return {};
}

const std::string& CustomObjectBase::DynamicTitleTextId() const {
    const CustomObjectStateInfo* info = ActualStateInfo();
    if (info && !info->TitleTextId.empty()) return info->TitleTextId;
    return repairPopupTitleTextId;
}

void CustomObjectBase::SetHintPointer(HintPointer* pointer) {
    // The first pointer stays: another one is ignored until RemoveHintPointer has let go of it.
    if (_hintPointer) return;
    _hintPointer = pointer;
}

void CustomObjectBase::RemoveHintPointer() {
    HintPointer* pointer = _hintPointer.Get();
    // The reference is cleared before Close, so a call that comes back here while the pointer
    // closes finds nothing left to do.
    _hintPointer = nullptr;
    if (pointer) pointer->Close();
}

void CustomObjectBase::OnStart() {
    const engine::Vector3Int size = Size();
    // A footprint without width or depth takes no cells. The height does not matter to the grid.
    if (size.x <= 0 || size.z <= 0) return;
    if (BuildingSystem* grid = BuildingSystem::current()) grid->AddOccupiedCellsForCustomObject(transform(), Offset(), size.x, size.z);
}

engine::BoxCollider* CustomObjectBase::Box() const { return gameObject().GetComponent<engine::BoxCollider>(); }

engine::Vector3Int CustomObjectBase::Size() const {
    // Rounding goes to the nearest whole cell: a stored 2.9999 becomes 3, where a plain cast would
    // cut it to 2.
    return {static_cast<int>(std::lround(_size.x)), static_cast<int>(std::lround(_size.y)),
            static_cast<int>(std::lround(_size.z))};
}

engine::Vector3 CustomObjectBase::Offset() const {
    const engine::BoxCollider* box = Box();
    return box ? box->center() : engine::Vector3();
}

void CustomObjectBase::ClearNearSmallResources(float sizeAdditionX, float sizeAdditionZ) {
    const engine::BoxCollider* box = Box();
    if (!box) return;
    const engine::Vector3 size = box->size();
    // Extents are measured from the centre, hence the halving: a box 4 wide with an addition of 2
    // gives 3, which is 1 more on each side. The height ignores the box and is fixed at 1 up and 1
    // down.
    const engine::Vector3 halfExtents{(size.x + sizeAdditionX) / 2.f, 1.f, (size.z + sizeAdditionZ) / 2.f};
    for (engine::Collider* collider : engine::Physics::OverlapBox(transform().position(), halfExtents, transform().rotation())) {
        auto* resource = collider->gameObject().GetComponent<ResourceView>();
        if (resource && resource->IsCleanableResource()) scene().Destroy(resource->gameObject());
    }
}

} // namespace game
