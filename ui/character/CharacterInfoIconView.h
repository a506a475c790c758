#pragma once
#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "ui/character/ColorGradient.h"

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

// A character's face on the battle screens: its portrait, a hit-point bar coloured by how much is
// left, a dim when it is down, and a count when it stands for several units.
class CharacterInfoIconView : public engine::Component {
public:
    void Setup(const engine::SpriteRef& icon, float hp, float maxHp, int amount);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Image> _characterIcon;
    engine::Ref<engine::Image> _hpFill;
    engine::Ref<engine::Text> _hpText;
    engine::Ref<engine::GameObject> _defeatedDim;
    engine::Ref<engine::Text> _amountText;
    engine::Ref<engine::GameObject> _amountObj;
    ColorGradient _hpColorGradient;
};

} // namespace game
