#pragma once
#include "engine/assets/AssetRef.h"

namespace game {

// A camp object the selector can pick: the icon of its interaction bubble, and what a pick does.
class ISelectable {
public:
    virtual ~ISelectable() = default;

    virtual const engine::SpriteRef& InteractionSprite() const = 0;
    virtual void Select() = 0;
    virtual void Deselect() = 0;
};

} // namespace game
