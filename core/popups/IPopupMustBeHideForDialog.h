#pragma once

namespace game {

// A popup that must make way when a dialogue starts: CloseAllClosablePopups closes every open
// popup of a class that carries this mark.
class IPopupMustBeHideForDialog {
public:
    virtual ~IPopupMustBeHideForDialog() = default;
};

} // namespace game
