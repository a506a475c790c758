#include "engine/render/Mesh.h"

namespace engine {

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(vertices.size());
    const auto count = static_cast<int32_t>(vertices.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        // Clockwise winding faces the viewer in a left-handed world: (b - a) x (c - a) points out.
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        sums[a] += n;
        sums[b] += n;
        sums[c] += n;
    }
    normals.resize(vertices.size());
    for (size_t i = 0; i < sums.size(); ++i) normals[i] = sums[i].normalized();
}

} // namespace engine
