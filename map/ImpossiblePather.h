#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class LineRenderer;
struct Path;
} // namespace engine

namespace game {

// The route to a place the van cannot reach: the part it could drive in one line, the rest in
// another, over the graph that ignores what blocks the van.
class ImpossiblePather : public engine::Component {
public:
    static constexpr int kTravelGraph = 1;
    static constexpr int kImpossibleGraph = 3;
    static constexpr float kLinePosY = 0.05f;

    // Whether the van at `from` can drive onto the very cell of `to` on the travel graph (not onto
    // the open cell nearest to it: a locked tile is not reached by the road beside it).
    static bool IsReachable(engine::Vector3 from, engine::Vector3 to);

    void CalculateImpossiblePath(engine::Vector3 startPoint, engine::Vector3 endPoint);
    void ShowPath(const engine::Path& path);
    void HidePath();
    const std::vector<engine::Vector3>& CorrectPoints() const;
    const std::vector<engine::Vector3>& IncorrectPoints() const;

    void OnDeactivate() override { HidePath(); }
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::LineRenderer> _lineRendererCorrect;
    engine::Ref<engine::LineRenderer> _lineRendererIncorrect;
    engine::Vector3 _endPoint;
    uint64_t _request = 0;
};

} // namespace game
