#pragma once
#include <any>
#include <vector>

#include "core/popups/UISystemLayer.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
}

namespace game {

// The argument list a popup's Setup reads by position.
using PopupArgs = std::vector<std::any>;

// The base of every window of the game. Its template sets the layer and the flags; the popup
// system creates it, calls Setup and lists it. A popup closes itself through OnPressedClosePopup.
class BasePopup : public engine::Component {
public:
    // opening
    // The creation step: the zoom lock, the canvas group and the "Window_opened" event.
    void OnCreate() override;
    // Empty here; popup classes read their arguments, or offer a typed Setup of their own.
    virtual void Setup(const PopupArgs& args);

    // closing
    // "Window_closed", OnClose, then the object goes. Runs once: later calls (a second tap
    // before the object is gone) do nothing. Overrides add their steps and call this one.
    virtual void OnPressedClosePopup();
    // Stops taking touches at once and closes after `timeBeforeClose` seconds.
    void TimedClose(float timeBeforeClose);
    engine::Event<>& OnClose() { return _onClose; }
    // True from the first OnPressedClosePopup on.
    bool IsClosing() const { return _closing; }

    // what the popup system reads
    UISystemLayer Layer() const { return layer; }
    bool HideInSearch() const { return _hideInSearch; }
    bool LockZoom() const { return _lockZoom; }

    // engine
    void Reflect(engine::Fields& f) override;

protected:
    engine::Event<> _onClose;
    bool _hideInSearch = false;  // left out of the popup system's list of open popups
    bool _lockZoom = true;       // the camera does not zoom while it is open
    bool _sendEvents = true;     // reports opening and closing to analytics
    UISystemLayer layer = UISystemLayer::Unknown;
    engine::Ref<engine::CanvasGroup> _canvasGroup;  // taken at creation
    bool _closing = false;
};

} // namespace game
