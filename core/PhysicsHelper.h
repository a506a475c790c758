#pragma once
#include "engine/math/Vector.h"

namespace engine {
class Transform;
struct Mesh;
} // namespace engine

namespace game {

// Dents in meshes.
class PhysicsHelper {
public:
    // Every vertex closer than `radius` to the world point `pos` moves 0.1 against its normal
    // (in the mesh's local space); then the normals are recalculated.
    static void SetSphereDeformationForMesh(const engine::Transform& meshTr, engine::Mesh& mesh, engine::Vector3 pos,
                                            float radius);
};

} // namespace game
