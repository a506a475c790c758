#pragma once
#include "core/ISelectable.h"
#include "engine/scene/Component.h"
#include "map/IMapSelectables.h"

namespace game {

// The castle on the map: a tap on it is the castle button's.
class AdventureMapCastle : public engine::Component, public IAdventureMapCastle, public ISelectable {
public:
    const engine::SpriteRef& InteractionSprite() const override { return _none; }
    void Select() override {}
    void Deselect() override {}

private:
    engine::SpriteRef _none;
};

} // namespace game
