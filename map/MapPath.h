#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class LineRenderer;
class PathAgent;
} // namespace engine

namespace game {

// The van's route line: the rest of the agent's path from the destination back to the van, just
// above the ground, or a straight line to a place the van cannot reach yet.
class MapPath : public engine::Component {
public:
    static constexpr float kLinePosY = 0.05f;

    void ShowStraightPath(engine::Vector3 pointStart, engine::Vector3 pointEnd);
    void HideStraightPath() { _directShow = false; }
    void ClearPath();
    void SetPathVisible(bool isVisible);
    bool IsStraight() const { return _directShow; }
    bool IsVisible() const;

    void OnLateUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::PathAgent> _aiPath;
    engine::Ref<engine::LineRenderer> _lineRendererMain;
    bool _directShow = false;
};

} // namespace game
