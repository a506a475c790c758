#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// Triangles in an object's local space that game code may reshape at run time: vertices, their
// normals and the triangle list (three vertex indices per triangle, clockwise seen from the front
// in this left-handed world).
struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<int32_t> triangles;

    // Each vertex's normal becomes the normalised sum of the normals of the triangles that use
    // it, weighted by their areas; a vertex no triangle uses gets the zero vector. Triangles that
    // name a vertex that does not exist are skipped.
    void RecalculateNormals();
};

} // namespace engine
