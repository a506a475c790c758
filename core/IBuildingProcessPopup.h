#pragma once
#include <functional>

namespace game {

class IPlaceableObject;

// The bubble over a building being placed or worked on: its confirm and cancel buttons while it
// is placed (confirm follows whether the ghost may be put down), and the progress of the work.
class IBuildingProcessPopup {
public:
    virtual ~IBuildingProcessPopup() = default;

    // An upgrade binds no callbacks and shows no placement buttons.
    virtual void Setup(std::function<void()> onConfirm, std::function<void()> onCancel, IPlaceableObject* placeable,
                       bool showPlacementButtons) = 0;
    // Hides the buttons and runs the cancel action.
    virtual void Cancel() = 0;
    // 0 to 1.
    virtual void SetProgress(float fraction) = 0;
};

} // namespace game
