#pragma once
#include "engine/scene/Component.h"

namespace game {

// Counts the zoom-locking popups that have been open for half a second. The first such popup
// (and each one after it) publishes MSG_UI_POPUP_OPEN on the message bus; the last one to go
// publishes MSG_UI_POPUP_CLOSE. The camera listens to both. A popup gone within the half second
// never counted and publishes nothing, so a quick tap-and-close does not flicker the zoom.
class BasePopupCounter : public engine::Component {
public:
    static constexpr double kCountDelaySeconds = 0.5;

    // How many counted popups are open now, in the current engine.
    static int OpenedCount();
    bool IsCounted() const { return _counted; }

    // engine
    void OnCreate() override;
    void OnDestroyed() override;

private:
    void Count();

    bool _counted = false;
};

} // namespace game
