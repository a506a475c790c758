#pragma once
#include <string>

#include "core/ISelectable.h"
#include "core/ObjectSelectorBase.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Color.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class RenderComponent;
} // namespace engine

namespace game {

class UnitController;

// How a place shows: it holds a unit, it can be chosen (the only mode in which it takes taps),
// red, or plain; Nothing hides it.
enum class PlaceMode { Nothing = 0, Lighted = 1, Green = 2, Red = 3, EasyLight = 4 };

// A place of the battle ground where one of the player's units stands before the fight. Its
// marker's colour says whether it holds a unit or can be chosen; a place can name the character
// whose unit starts on it.
class BattleUnitPlaceController : public engine::Component, public ISelectable {
public:
    // events
    engine::Event<BattleUnitPlaceController*, bool> OnSelected;   // true from Select, false from Deselect

    void SetMode(PlaceMode mode);
    PlaceMode Mode() const { return _mode; }
    // The marker shows it is taken; a unit is moved onto the place.
    void SetPlaceUnit(UnitController* unit);
    UnitController* UnitStayHere() const { return _unitStayHere.Get(); }
    const std::string& UnitStayByDefault() const { return _unitStayByDefault; }
    void SetUnitStayByDefault(std::string id) { _unitStayByDefault = std::move(id); }

    // ISelectable
    const engine::SpriteRef& InteractionSprite() const override { return _noSprite; }
    void Select() override { OnSelected.Invoke(this, true); }
    void Deselect() override { OnSelected.Invoke(this, false); }

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    void SetMaterial(int index);

    engine::Ref<engine::RenderComponent> meshRenderer;
    std::vector<engine::Color> materials;   // lighted, red, green, plain
    engine::Ref<UnitController> _unitStayHere;
    std::string _unitStayByDefault;
    bool onceOnly = false;
    PlaceMode _mode = PlaceMode::EasyLight;
    engine::SpriteRef _noSprite;
};

// The battle's tap selector: a tap on one of the player's units or on a place selects it. It
// never deselects: a new selection replaces the old one, and a tap on nothing does nothing. A
// touch counts as a tap for up to 0.4 s and 50 pixels.
class ObjectSelectorBattle : public ObjectSelectorBase {
public:
    static constexpr float kMaxBattleTapPixels = 50.f;

    engine::Event<UnitController*> OnPlayerArmySelected;
    engine::Event<BattleUnitPlaceController*> OnUnitPlaceSelected;

    bool GoodValues(float dist, float deltaTime) const override;

protected:
    void PointerClickHandler(engine::Vector2 screenPos) override;
    void ProcessSelection(engine::GameObject& obj) override;
};

} // namespace game
