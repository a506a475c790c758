#pragma once
#include <functional>

#include "core/popups/BasePopup.h"

namespace game {

// The frame shown while a cutscene plays: it fades in when it appears and fades out before it
// closes. Only a fully shown or fully hidden frame answers a request.
class CutsceneBoxView : public BasePopup {
public:
    static constexpr float kFadeSeconds = 0.2f;

    // `callback` (may be empty) runs when the fade ends; not at all when the request is ignored.
    void SetUiVisible(bool isVisible, std::function<void()> callback);
    // Fades out, then closes; a frame still fading in stays open.
    void Hide();

    // engine
    // Replaces the base creation step: the canvas group only (no zoom lock, no opening event).
    void OnCreate() override;
    void OnStart() override { SetUiVisible(true, nullptr); }
};

} // namespace game
