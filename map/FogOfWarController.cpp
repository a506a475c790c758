/*
 * Lifts fog by recolouring the vertices of one mesh, a slice of them per frame. Setup caches the
 * world vertices and restores the saved state; OnUpdate then advances the endless scan around the
 * target and the queued clearing passes. Both mark vertices through Lift, which also gathers the
 * new ones for the next save. A vertex's index is its identity in the positions, the colours and
 * the saved list, so saved fog fits only a mesh with the same vertex order.
 */
#include "map/FogOfWarController.h"

#include "data/records/AdventureMapData.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/render/VertexColorMesh.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/Transform.h"
#include "map/IMapPoiHost.h"

namespace game {

namespace {
constexpr engine::Color kLifted{1, 1, 1, 1};
constexpr engine::Color kFogged{0, 0, 0, 0};
} // namespace

void FogOfWarController::Setup(IMapPoiHost* mapController, engine::Transform* clearanceTarget, int clearanceRadius) {
    _services.Inject(scene());
    _mapController = mapController;
    _clearanceTarget = clearanceTarget;
    _clearanceRadius = clearanceRadius;
    _worldVertices.clear();
    if (engine::VertexColorMesh* mesh = _meshFilter.Get()) {
        // World positions are computed once here, so moving the plane later would not shift the
        // fog tests until the next Setup.
        const engine::Matrix4x4& m = mesh->transform().localToWorldMatrix();
        for (const engine::Vector3& v : mesh->mesh.vertices) _worldVertices.push_back(m.MultiplyPoint3x4(v));
    }
    // Must follow the vertex loop and the controller's assignment: the colours are sized from the
    // vertices and the saved points come through the controller.
    FillWithFog();
    _passes.clear();
    _pending.clear();
    _scanning = true;
    _scanNext = 0;
    _resumeAt = 0.0;
}

void FogOfWarController::FillWithFog() {
    _colors.assign(_worldVertices.size(), kFogged);
    _saved.clear();
    if (AdventureMapData* data = _mapController ? _mapController->MapData() : nullptr) {
        for (int i : data->ClearedFogOfWarPoints()) {
            _saved.insert(i);
            if (i >= 0 && static_cast<size_t>(i) < _colors.size()) _colors[static_cast<size_t>(i)] = kLifted;
        }
    }
    ApplyColors();
}

bool FogOfWarController::IsLifted(int vertex) const {
    return vertex >= 0 && static_cast<size_t>(vertex) < _colors.size() && _colors[static_cast<size_t>(vertex)].a > 0.5f;
}

void FogOfWarController::ClearFOGPlaceNow(engine::Vector3 point, float radius) {
    // Queued only: the lifting happens in OnUpdate over the following frames, once Setup has
    // started the scanning.
    _passes.push_back(ClearingPass{point, radius, 0});
}

void FogOfWarController::Lift(int vertex) {
    _colors[static_cast<size_t>(vertex)] = kLifted;
    // Handed to the profile with the pass's one save.
    if (_saved.insert(vertex).second) _pending.push_back(vertex);
}

void FogOfWarController::ApplyColors() {
    if (engine::VertexColorMesh* mesh = _meshFilter.Get()) mesh->SetColors(_colors);
}

void FogOfWarController::SaveIfChanged() {
    if (_pending.empty()) return;
    std::vector<int> lifted;
    // The swap empties the list before the call, so each batch is handed over once.
    lifted.swap(_pending);
    if (_services.playerLogic) _services.playerLogic->AddAdvMapFogOfWarPoints(lifted, _mapController ? _mapController->MapIndex() : 0);
}

void FogOfWarController::StepEndlessScan() {
    engine::Transform* target = _clearanceTarget.Get();
    if (!target || _worldVertices.empty() || engine::Time::time() < _resumeAt) return;
    const engine::Vector3 centre = target->position();
    const float radius = static_cast<float>(_clearanceRadius);
    // With 250 vertices a pass tests 100, 100 and 50 over three frames, then pauses. The centre is
    // read anew each frame, so a pass follows a moving target.
    const size_t end = std::min(_worldVertices.size(), _scanNext + kVerticesPerFrame);
    for (size_t i = _scanNext; i < end; ++i) {
        if (engine::Vector3::Distance(_worldVertices[i], centre) < radius) Lift(static_cast<int>(i));
    }
    _scanNext = end;
    if (_scanNext >= _worldVertices.size()) {
        _scanNext = 0;
        _resumeAt = engine::Time::time() + kPauseBetweenPasses;
        SaveIfChanged();
    }
}

// Each pass has its own frame budget beside the endless scan's, and the pause does not hold it
// back: two queued passes and the scan can test 300 vertices in a frame.
void FogOfWarController::StepClearingPass(ClearingPass& pass) {
    const size_t end = std::min(_worldVertices.size(), pass.next + kVerticesPerFrame);
    for (size_t i = pass.next; i < end; ++i) {
        const engine::Vector3 d = _worldVertices[i] - pass.point;
        // Over the ground: a place shown from above lifts whatever lies under and over it.
        if (d.x * d.x + d.z * d.z < pass.radius * pass.radius) Lift(static_cast<int>(i));
    }
    pass.next = end;
}

void FogOfWarController::OnUpdate() {
    if (!_scanning) return;
    StepEndlessScan();
    for (ClearingPass& pass : _passes) StepClearingPass(pass);
    // Passes are removed after the loop, and those ending in the same frame share one save.
    if (std::erase_if(_passes, [this](const ClearingPass& p) { return p.next >= _worldVertices.size(); }) > 0) SaveIfChanged();
    ApplyColors();
}

// Vertices lifted by an unfinished scan or pass are still saved. Scanning resumes only with the
// next Setup.
void FogOfWarController::OnDeactivate() {
    _scanning = false;
    _passes.clear();
    SaveIfChanged();
}

void FogOfWarController::Reflect(engine::Fields& f) {
    f("_meshFilter", _meshFilter);
    f("_fogLayerMask", _fogLayerMask);
    f("_fogPlaneSize", _fogPlaneSize);
}

} // namespace game
