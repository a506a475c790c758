#pragma once
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

// One line of what a recipe takes: the item's icon and "held/needed", in one colour when the
// stock holds enough and in another when it does not.
class RequiredResourceView : public engine::Component {
public:
    void Setup(const engine::SpriteRef& iconSprite, const std::string& text, bool isEnough);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::Text> _text;
    engine::Color _enoughTextColor{0.23f, 0.18f, 0.13f, 1.f};
    engine::Color _notEnoughTextColor{0.75f, 0.27f, 0.24f, 1.f};
};

} // namespace game
