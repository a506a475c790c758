#include "core/PhysicsHelper.h"

#include "engine/render/Mesh.h"
#include "engine/scene/Transform.h"

namespace game {

void PhysicsHelper::SetSphereDeformationForMesh(const engine::Transform& meshTr, engine::Mesh& mesh,
                                                engine::Vector3 pos, float radius) {
    // A mesh read without normals gets them first, so every vertex has a direction to move in.
    if (mesh.normals.size() != mesh.vertices.size()) mesh.RecalculateNormals();
    const engine::Vector3 local = meshTr.InverseTransformPoint(pos);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        if (engine::Vector3::Distance(mesh.vertices[i], local) < radius) mesh.vertices[i] += mesh.normals[i] * -0.1f;
    }
    mesh.RecalculateNormals();
}

} // namespace game
