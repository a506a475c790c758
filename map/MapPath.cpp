/*
 * Keeps one route line in either of two modes, told apart by _directShow. A straight line is
 * written once and then left alone; otherwise OnLateUpdate copies the agent's remaining path into
 * the renderer each frame. ClearPath empties the line and hands it back to the agent, while
 * HideStraightPath only hands it back.
 */
#include "map/MapPath.h"

#include <algorithm>
#include <vector>

#include "engine/nav/PathAgent.h"
#include "engine/reflect/Fields.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace game {

void MapPath::ShowStraightPath(engine::Vector3 start, engine::Vector3 end) {
    engine::LineRenderer* line = _lineRendererMain.Get();
    if (!line) return;
    line->SetEnabled(true);
    _directShow = true;
    // The height is fixed here and ignores the y of both ends, whereas OnLateUpdate adds the same
    // offset to each point's own y.
    line->SetPositions({{start.x, kLinePosY, start.z}, {end.x, kLinePosY, end.z}});
}

void MapPath::ClearPath() {
    _directShow = false;
    if (engine::LineRenderer* line = _lineRendererMain.Get()) line->SetPositions({});
}

void MapPath::SetPathVisible(bool isVisible) {
    engine::LineRenderer* line = _lineRendererMain.Get();
    if (!line) return;
    // Only the alpha changes; the positions stay, so the line can reappear without being rebuilt.
    engine::Color c = line->color();
    c.a = isVisible ? 1.f : 0.f;
    line->propertyBlock().SetColor(engine::MaterialPropertyBlock::kBaseColor, c);
}

bool MapPath::IsVisible() const {
    engine::LineRenderer* line = _lineRendererMain.Get();
    return line && line->isVisible() && line->EffectiveColor().a > 0.f && !line->positions.empty();
}

void MapPath::OnLateUpdate() {
    engine::PathAgent* ai = _aiPath.Get();
    engine::LineRenderer* line = _lineRendererMain.Get();
    // When the agent has no path the last line stays as it was until ClearPath empties it.
    if (_directShow || !ai || !line || !ai->hasPath()) return;
    std::vector<engine::Vector3> points;
    ai->GetRemainingPath(points);
    if (points.empty()) return;
    for (engine::Vector3& p : points) p.y += kLinePosY;
    std::reverse(points.begin(), points.end());
    line->SetPositions(std::move(points));
}

void MapPath::Reflect(engine::Fields& f) {
    f("_aiPath", _aiPath);
    f("_lineRendererMain", _lineRendererMain);
}

} // namespace game
