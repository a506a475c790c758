#pragma once
#include "location/PlaceableObject.h"

namespace game {

// The ghost of a building whose look has several parts: every part wears the ghost colour, and
// every part gets its own colour back when the ghost is put down.
class PlaceableObjectMultParts : public PlaceableObject {
protected:
    void TakeOriginalMaterials() override;
    void RestoreOriginalMaterials() override;
    void SetRenderersMaterial(engine::Color material) override;
    std::vector<engine::MeshRenderer*> GhostRenderers() const override;
    bool WatchesBlockers() const override { return false; }

private:
    std::vector<engine::Ref<engine::MeshRenderer>> _parts;   // in the order their colours were taken
};

} // namespace game
