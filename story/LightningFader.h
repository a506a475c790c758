#pragma once
#include <functional>

#include "core/popups/BasePopup.h"
#include "engine/tween/Tween.h"

namespace game {

// A full-screen flash for lightning: it fades in or out after a delay. Only a fully shown or fully
// hidden overlay answers a request; one caught half-way stays where it is. A fully shown overlay
// fades itself out shortly after it starts.
class LightningFader : public BasePopup {
public:
    static constexpr float kFadeSeconds = 0.2f;

    void Show(float delay, std::function<void()> callback) { SetUiVisible(true, delay, std::move(callback)); }
    void Hide(float delay, std::function<void()> callback) { SetUiVisible(false, delay, std::move(callback)); }
    // `callback` (may be empty) runs when the fade ends; not at all when the request is ignored.
    void SetUiVisible(bool isVisible, float delay, std::function<void()> callback);

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    float _startDelaySec = 1.f;
    bool _deactivateOnHide = true;
    engine::Tween _fade;
};

} // namespace game
