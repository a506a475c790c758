/*
 * Paints a ghost made of several renderers in one colour and later gives each its own back,
 * through two lists matched by index: _parts and the inherited _originalMaterials. Colours must be
 * taken before SetRenderersMaterial overwrites them.
 */
#include "location/PlaceableObjectMultParts.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace game {

std::vector<engine::MeshRenderer*> PlaceableObjectMultParts::GhostRenderers() const {
    engine::GameObject* root = _renderersRoot.Get();
    return root ? root->GetComponentsInChildren<engine::MeshRenderer>(true) : std::vector<engine::MeshRenderer*>{};
}

void PlaceableObjectMultParts::TakeOriginalMaterials() {
    // The parts of a look keep colours of their own, and each gets its own back.
    _parts.clear();
    _originalMaterials.clear();
    for (engine::MeshRenderer* renderer : GhostRenderers()) {
        _parts.emplace_back(renderer);
        _originalMaterials.push_back(renderer->color());
    }
}

void PlaceableObjectMultParts::RestoreOriginalMaterials() {
    // A renderer destroyed meanwhile is skipped but keeps its index, so the parts after it still
    // get their own colours.
    for (size_t i = 0; i < _parts.size() && i < _originalMaterials.size(); ++i) {
        if (engine::MeshRenderer* renderer = _parts[i].Get()) renderer->SetColor(_originalMaterials[i]);
    }
}

void PlaceableObjectMultParts::SetRenderersMaterial(engine::Color material) {
    for (engine::MeshRenderer* renderer : GhostRenderers()) renderer->SetColor(material);
}

} // namespace game
