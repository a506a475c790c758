#pragma once
#include <vector>

#include "engine/rx/Event.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Transform;
} // namespace engine

namespace game {

class BuildingMenuPopup;
class BuildingPopup;
class BuildingView;
class HintPointer;
class IHintable;
class ScreenPointer;

// Shows the player what to do next: pointers over objects, the dim behind one raised control,
// hint popups and chained tutorials. The pointer and dim operations are declared here; each family
// of Show... hints joins with the classes it points at.
class IHintSystem {
public:
    virtual ~IHintSystem() = default;

    // events
    virtual engine::Event<BuildingMenuPopup*>& OnBuildingMenuOpened() = 0;
    virtual engine::Event<BuildingPopup*, BuildingView*>& OnBuildingPopupOpened() = 0;
    virtual engine::Event<>& OnHintPointerClosed() = 0;

    // the dim
    virtual engine::CanvasGroup* HintDim() const = 0;
    // Raises the button of `btnObj` above the dim (fading the dim in), or lowers it again.
    virtual void ActivateHintDimButton(engine::GameObject* btnObj, bool activate) = 0;

    // pointers
    // A pointer linked both ways to the target; the target's old pointer closes first.
    virtual HintPointer* AddHintPointer(IHintable& hintable) = 0;
    // A pointer over a bare transform: only RemoveHintPointer ends it.
    virtual HintPointer* AddHintPointer(engine::Transform& target) = 0;
    virtual void ClearAllHintPointers() = 0;
    virtual void RemoveHintPointer(HintPointer* hintPointer, engine::Transform* target) = 0;
    // In creation order.
    virtual std::vector<HintPointer*> GetActiveHintPointers() const = 0;
    virtual ScreenPointer* GetScreenPointer(engine::Transform& target) const = 0;
};

} // namespace game
