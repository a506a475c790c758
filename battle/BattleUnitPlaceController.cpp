/*
 * Shows the state of a place through its marker's colour and its colliders, and turns taps into
 * selection events. A tap casts a ray from the screen, and the object it selects is traced up its
 * parents to a player unit or a place.
 */
#include "battle/BattleUnitPlaceController.h"

#include "battle/UnitController.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

void BattleUnitPlaceController::SetMaterial(int index) {
    engine::RenderComponent* marker = meshRenderer.Get();
    if (marker && index >= 0 && index < static_cast<int>(materials.size())) marker->SetColor(materials[static_cast<size_t>(index)]);
}

void BattleUnitPlaceController::SetMode(PlaceMode mode) {
    _mode = mode;
    gameObject().SetActive(mode != PlaceMode::Nothing);
    // The colours have their own order: Red is mode 3 but colour 1, so the mode cannot serve as
    // the index.
    switch (mode) {
    case PlaceMode::Lighted: SetMaterial(0); break;
    case PlaceMode::Green: SetMaterial(2); break;
    case PlaceMode::Red: SetMaterial(1); break;
    case PlaceMode::Nothing:
    case PlaceMode::EasyLight: SetMaterial(3); break;
    }
    for (engine::Collider* c : gameObject().GetComponents<engine::Collider>()) c->SetEnabled(mode == PlaceMode::Green);
}

void BattleUnitPlaceController::SetPlaceUnit(UnitController* unit) {
    // Only the colour changes; the mode and the colliders stay as SetMode left them.
    SetMaterial(0);
    _unitStayHere = unit;
    if (unit) unit->transform().SetPosition(transform().position());
}

void BattleUnitPlaceController::OnStart() {
    // The lift of 0.01 adds to the current position, so a second run would make it 0.02.
    if (onceOnly) return;
    onceOnly = true;
    transform().SetLocalPosition(transform().localPosition() + transform().localRotation() * engine::Vector3{0.f, 0.01f, 0.f});
}

void BattleUnitPlaceController::Reflect(engine::Fields& f) {
    f("meshRenderer", meshRenderer);
    f("materials", materials);
    f("_unitStayByDefault", _unitStayByDefault);
}

bool ObjectSelectorBattle::GoodValues(float dist, float deltaTime) const {
    return dist <= kMaxBattleTapPixels && deltaTime <= kMaxTapSeconds;
}

void ObjectSelectorBattle::PointerClickHandler(engine::Vector2 screenPos) {
    engine::RaycastHit hit;
    if (CastFromScreen(screenPos, _selectorLayerMask, 0.f, hit)) ProcessHit(hit);
}

void ObjectSelectorBattle::ProcessSelection(engine::GameObject& obj) {
    // Units come first; a unit without the Player tag falls through to the place check. Listeners
    // hear of the choice before SelectObject runs.
    if (auto* unit = obj.GetComponentInParent<UnitController>(); unit && unit->gameObject().CompareTag("Player")) {
        OnPlayerArmySelected.Invoke(unit);
        SelectObject(unit);
    } else if (auto* place = obj.GetComponentInParent<BattleUnitPlaceController>()) {
        OnUnitPlaceSelected.Invoke(place);
        SelectObject(place);
    }
}

} // namespace game
