#pragma once
#include <memory>
#include <string>

#include "core/GameLoadingOperation.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
}

namespace game {

// The loading screen: a canvas with a bar that eases toward the progress the start-up reports.
class LoadingManager : public engine::Component {
public:
    // The bar moves at most this many bar lengths a second.
    static constexpr float kFillSpeed = 3.f;
    // A report above this fills the bar and hides the screen kDeactivateDelay seconds later.
    static constexpr float kDoneThreshold = 0.9f;
    static constexpr double kDeactivateDelay = 1.0;

    // start-up
    // Shows the screen with the bar at `startingProgress` (no easing) and hands out the operation
    // it follows from then on.
    std::shared_ptr<GameLoadingOperation> LoadProcess(float startingProgress);
    void DeactivateCanvas();
    void SetFillTarget(float progress) { _fillTarget = progress; }
    float FillTarget() const noexcept { return _fillTarget; }

    // engine
    void OnCreate() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    void OnLoadingProgressChange(float progress);

    engine::Ref<engine::GameObject> _loadingCanvas;
    engine::Ref<engine::Image> _progressFill;
    bool _loadSceneOnAwake = false;
    std::string _sceneNameToLoadOnAwake;
    float _fillTarget = 0.f;                        // where the bar is heading
    std::shared_ptr<GameLoadingOperation> _operation;  // the one it follows
};

} // namespace game
