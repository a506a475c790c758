#pragma once
#include "core/popups/UISystemLayer.h"
#include "engine/scene/Component.h"

namespace game {

// Marks a direct child of a stage's UI root as the container of one popup layer.
class LayerTagProvider : public engine::Component {
public:
    UISystemLayer Layer() const { return _layer; }
    bool IsDefaultLayer() const { return _isDefaultLayer; }

    void Reflect(engine::Fields& f) override {
        f("_layer", _layer);
        f("_isDefaultLayer", _isDefaultLayer);
    }

private:
    UISystemLayer _layer = UISystemLayer::Unknown;
    bool _isDefaultLayer = false;
};

} // namespace game
