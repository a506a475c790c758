#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
class Text;
} // namespace engine

namespace game {

class CameraController2;
class IEntityWithDynamicTitle;

// The floating title over a building or a camp object: its name and level, faded in while the
// player drags the camera and faded out when the finger is lifted.
class BuildingDynamicTitleView : public engine::Component {
public:
    // Alpha per second of the fades: about a tenth of a second either way.
    static constexpr float kFadeSpeed = 10.f;

    void Setup(IEntityWithDynamicTitle* ent);
    // A camera drag began: the title shows the entity's name and level and fades in.
    void OnDownTap();
    // The finger was lifted.
    void OnUpTap();
    void FadeTitle();

    // engine
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    enum class Fade { None, In, Out };

    engine::Ref<engine::Text> title;
    engine::Ref<engine::CanvasGroup> bodyCanvasGroup;
    engine::Ref<CameraController2> camController;
    engine::Ref<IEntityWithDynamicTitle> myEntity;
    Fade _fade = Fade::None;
};

} // namespace game
