#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
class GraphicRaycaster;
} // namespace engine

namespace game {

// The full-screen cover behind which the game switches screens. While it fades, no touch reaches
// any UI (nor the world behind it); its opacity is its canvas group's alpha.
class GameFader : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.2f;

    // fading: after `delay` seconds, over kFadeSeconds; a new Show or Hide stops the fade under
    // way, whose callback then never runs. The callback may be empty.
    void Show(float delay, std::function<void()> callback = nullptr);
    void Hide(float delay, std::function<void()> callback = nullptr);
    void SetUiVisible(bool isVisible, float delay, std::function<void()> callback);
    // Stops a fade and covers (1) or uncovers (0) at once; covering gives the input back.
    void InstaSetVisible(bool isVisible);
    // Every UI raycaster of the scene at the first call, and the engine's input block.
    void RaycastersEnable(bool flag);

    bool IsFading() const { return _fade.IsActive(); }
    float Opacity() const;

    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    void FadeEnded(bool isVisible, const std::function<void()>& callback);

    float _startDelaySec = 1.f;   // kept for the scene data; the fades take their delay per call
    bool _deactivateOnHide = true;
    // Taken at the first fade: raycasters made later are not switched (the input block covers them).
    std::vector<engine::Ref<engine::GraphicRaycaster>> graphicRaycasters;
    bool _raycastersTaken = false;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Tween _fade;
};

} // namespace game
