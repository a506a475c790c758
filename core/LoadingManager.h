#pragma once
#include <memory>
#include <string>

#include "core/GameLoadingOperation.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class Text;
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
    // The reason start-up failed is shown up to this many bytes (and an ellipsis).
    static constexpr size_t kErrorTextBytes = 200;

    // start-up
    // Shows the screen with the bar at `startingProgress` (no easing) and hands out the operation
    // it follows from then on.
    std::shared_ptr<GameLoadingOperation> LoadProcess(float startingProgress);
    void DeactivateCanvas();
    // The game cannot go on: the screen stays up and says why, over the bar.
    void ShowError(const std::string& reason);
    bool showsError() const noexcept { return _showsError; }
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
    engine::Ref<engine::Text> _errorText;  // hidden until start-up fails
    bool _loadSceneOnAwake = false;
    std::string _sceneNameToLoadOnAwake;
    float _fillTarget = 0.f;                        // where the bar is heading
    bool _showsError = false;
    std::shared_ptr<GameLoadingOperation> _operation;  // the one it follows
};

} // namespace game
