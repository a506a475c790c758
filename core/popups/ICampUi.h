#pragma once

namespace game {

// The camp stage's head-up display, as the dialogue popup sees it: a dialogue that asks for it
// hides the camp's main UI while it plays. The camp stage implements it.
class ICampUi {
public:
    virtual ~ICampUi() = default;
    virtual void SetUiVisible(bool isVisible) = 0;
};

} // namespace game
