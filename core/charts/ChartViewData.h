#pragma once
#include <vector>

#include "core/charts/ChartData.h"
#include "engine/assets/AssetRef.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// One series of a chart and the style it is drawn in: the line's picture, thickness and colour
// and the marker put at every point. The chart keeps what it drew here, to replace it next time.
class ChartViewData : public engine::Component {
public:
    std::vector<ChartData> data;
    engine::TemplateRef linePointTemplate;  // may hold a child "colored_around" tinted with the line
    engine::SpriteRef lineTexture;
    int lineThickness = 4;
    engine::Color lineColor{1.f, 1.f, 1.f, 1.f};
    std::vector<engine::Ref<engine::GameObject>> lineObjects;   // the segments drawn last, one per point
    std::vector<engine::Ref<engine::GameObject>> pointObjects;  // the markers drawn last

    // engine
    void Reflect(engine::Fields& f) override;
};

} // namespace game
