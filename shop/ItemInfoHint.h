#pragma once
#include <string>

#include "engine/async/Task.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class ItemProfile;

// The tooltip over a content cell: an item's name and description, or a plain title. It stands
// above the cell and leans toward the middle of the screen, its tip staying over the cell.
class ItemInfoHint : public engine::Component {
public:
    static constexpr float kTipOffset = 100.f;
    static constexpr float kFadeSeconds = 0.1f;
    // How long a popup leaves the hint up after a tap, and the name of the delayed call that hides
    // it (a new tap cancels the old call by this name).
    static constexpr double kShownSeconds = 5.0;
    static constexpr const char* kHideCall = "HideItemHint";

    void Show(engine::Vector3 position, const ItemProfile& item);
    void Show(engine::Vector3 position, const std::string& text);
    void Hide(bool insta);

    // The tip's sideways offset for a box at x (screen pixels) on a screen of half width w.
    static float TipOffset(float x, float halfScreenWidth);

    // engine
    void OnCreate() override;
    void Reflect(engine::Fields& f) override;

private:
    void Place(engine::Vector3 position);
    static engine::Task<void> ShowRoutine(engine::Ref<ItemInfoHint> self, std::string title, std::string description);

    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Text> _descriptionText;
    engine::Ref<engine::Text> _effectsText;
    engine::Ref<engine::GameObject> _descriptionDividor;
    engine::Ref<engine::GameObject> _effectsDividor;
    engine::Ref<engine::RectTransform> _tipRt;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::RoutineHandle _showRoutine;
};

} // namespace game
