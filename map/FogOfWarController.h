#pragma once
#include <unordered_set>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/VertexColorMesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "map/MapServices.h"

namespace game {

class IMapPoiHost;

// The fog over the map: one plane whose vertices are lifted (white) or fogged (clear black). The
// fog lifts around the van for as long as the map is open, around any place a cutscene shows,
// and the lifted vertices are kept in the saved map state so a reopened map shows the same fog.
// The scans spread over frames: at most 100 vertices are tested a frame, a pause of 0.1 s lies
// between the endless scan's passes, and the profile is saved once a pass, not per vertex.
class FogOfWarController : public engine::Component {
public:
    static constexpr int kVerticesPerFrame = 100;
    static constexpr double kPauseBetweenPasses = 0.1;

    // Each time the map is set up: the saved vertices show at once, then the endless scan runs.
    void Setup(IMapPoiHost* mapController, engine::Transform* clearanceTarget, int clearanceRadius);
    // One pass that lifts the fog within radius of the point, measured over the ground.
    void ClearFOGPlaceNow(engine::Vector3 point, float radius);
    // Every vertex back to the saved state.
    void FillWithFog();

    bool IsLifted(int vertex) const;
    size_t VertexCount() const { return _worldVertices.size(); }
    const std::vector<engine::Vector3>& WorldVertices() const { return _worldVertices; }

    void SetServices(const MapServices& services) { _services = services; }
    // The plane it lifts, when made in code.
    void SetMesh(engine::VertexColorMesh* mesh) { _meshFilter = mesh; }

    void OnUpdate() override;
    void OnDeactivate() override;
    void Reflect(engine::Fields& f) override;

private:
    struct ClearingPass {
        engine::Vector3 point;
        float radius = 0.f;
        size_t next = 0;
    };
    void Lift(int vertex);
    void ApplyColors();
    void SaveIfChanged();
    void StepEndlessScan();
    void StepClearingPass(ClearingPass& pass);

    MapServices _services;
    engine::Ref<engine::VertexColorMesh> _meshFilter;
    engine::LayerMask _fogLayerMask;
    int _fogPlaneSize = 100;

    std::vector<engine::Vector3> _worldVertices;
    std::vector<engine::Color> _colors;
    std::unordered_set<int> _saved;  // mirrors the profile's list, which is only ever appended to
    engine::Ref<engine::Transform> _clearanceTarget;
    int _clearanceRadius = 0;
    IMapPoiHost* _mapController = nullptr;
    bool _scanning = false;
    size_t _scanNext = 0;
    double _resumeAt = 0.0;
    std::vector<int> _pending;  // lifted since the last save
    std::vector<ClearingPass> _passes;
};

} // namespace game
