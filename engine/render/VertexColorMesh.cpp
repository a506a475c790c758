#include "engine/render/VertexColorMesh.h"

#include "engine/reflect/Fields.h"
#include "engine/render/GeometrySink.h"
#include "engine/scene/Transform.h"

namespace engine {

void VertexColorMesh::OnCreate() {
    if (cellsX > 0 && cellsZ > 0 && mesh.vertices.empty()) BuildPlane();
}

void VertexColorMesh::BuildPlane() {
    mesh = Mesh{};
    const int nx = cellsX + 1, nz = cellsZ + 1;
    mesh.vertices.reserve(static_cast<size_t>(nx * nz));
    for (int z = 0; z < nz; ++z) {
        for (int x = 0; x < nx; ++x) {
            mesh.vertices.push_back({-0.5f * planeSize.x + static_cast<float>(x) * (planeSize.x / static_cast<float>(cellsX)), 0.f,
                                     -0.5f * planeSize.y + static_cast<float>(z) * (planeSize.y / static_cast<float>(cellsZ))});
        }
    }
    for (int z = 0; z < cellsZ; ++z) {
        for (int x = 0; x < cellsX; ++x) {
            const int a = z * nx + x, b = a + 1, c = a + nx, d = c + 1;
            // clockwise seen from above
            mesh.triangles.insert(mesh.triangles.end(), {a, c, d, a, d, b});
        }
    }
    mesh.RecalculateNormals();
    colors.assign(mesh.vertices.size(), Color{0, 0, 0, 0});
}

void VertexColorMesh::EmitGeometry(GeometrySink& sink) const {
    const Matrix4x4& m = transform().localToWorldMatrix();
    const Color tint = EffectiveColor();
    const auto alphaAt = [this](int i) { return i >= 0 && static_cast<size_t>(i) < colors.size() ? colors[static_cast<size_t>(i)].a : 0.f; };
    const size_t count = mesh.triangles.size() / 3 * 3;
    const int n = static_cast<int>(mesh.vertices.size());
    const auto valid = [n](int i) { return i >= 0 && i < n; };
    const auto alphaOf = [&](size_t t) {
        const int i0 = mesh.triangles[t], i1 = mesh.triangles[t + 1], i2 = mesh.triangles[t + 2];
        return tint.a * (1.f - (alphaAt(i0) + alphaAt(i1) + alphaAt(i2)) / 3.f);
    };
    // Rows of cells along the object's x stay rows along the world's x when the object is not
    // turned; seen level (see GeometrySink::LevelAlongWorldX), a run of cells in one colour is
    // given as one quad from its first cell's near corners to its last's far ones.
    const bool levelRows = m(1, 0) == 0.f && m(2, 0) == 0.f && sink.LevelAlongWorldX();
    const auto vertex = [this](int i) { return mesh.vertices[static_cast<size_t>(i)]; };
    for (size_t t = 0; t < count; t += 3) {
        const int i0 = mesh.triangles[t], i1 = mesh.triangles[t + 1], i2 = mesh.triangles[t + 2];
        if (!valid(i0) || !valid(i1) || !valid(i2)) continue;
        const float lifted = (alphaAt(i0) + alphaAt(i1) + alphaAt(i2)) / 3.f;
        if (lifted >= 0.999f) continue;
        GeometrySink::Vertex a{m.MultiplyPoint3x4(mesh.vertices[static_cast<size_t>(i0)]), {0, 0}};
        GeometrySink::Vertex b{m.MultiplyPoint3x4(mesh.vertices[static_cast<size_t>(i1)]), {0, 1}};
        GeometrySink::Vertex c{m.MultiplyPoint3x4(mesh.vertices[static_cast<size_t>(i2)]), {1, 1}};
        const Vector3 normal = Vector3::Cross(b.position - a.position, c.position - a.position).normalized();
        GeometrySink::Surface s;
        s.color = {tint.r, tint.g, tint.b, tint.a * (1.f - lifted)};
        s.doubleSided = true;
        s.shaded = false;
        // A cell's two triangles (a, c, d then a, d, b) in one colour go as one quad: a plane of
        // fog is thousands of them, and a quad is set up and filled once where two triangles
        // would be. The sink covers the same pixels with it as with its two triangles.
        if (t + 6 <= count) {
            const int j0 = mesh.triangles[t + 3], j1 = mesh.triangles[t + 4], j2 = mesh.triangles[t + 5];
            if (j0 == i0 && j1 == i2 && valid(j2) && alphaOf(t + 3) == s.color.a) {
                int farEnd = i2, nearEnd = j2;
                // The next cell of the row starts where this one ends (its first two corners are
                // this one's last two), level with it and in the same colour.
                while (levelRows && t + 12 <= count) {
                    const int* k = &mesh.triangles[t + 6];
                    if (k[0] != nearEnd || k[1] != farEnd || k[3] != k[0] || k[4] != k[2] || !valid(k[2]) || !valid(k[5])) break;
                    const Vector3 farNext = vertex(k[2]), nearNext = vertex(k[5]), farHere = vertex(farEnd), nearHere = vertex(nearEnd);
                    if (farNext.y != farHere.y || farNext.z != farHere.z || nearNext.y != nearHere.y || nearNext.z != nearHere.z) break;
                    if (alphaOf(t + 6) != s.color.a || alphaOf(t + 9) != s.color.a) break;
                    farEnd = k[2];
                    nearEnd = k[5];
                    t += 6;
                }
                const Vector3 corners[4] = {a.position, b.position, farEnd == i2 ? c.position : m.MultiplyPoint3x4(vertex(farEnd)),
                                            m.MultiplyPoint3x4(vertex(nearEnd))};
                sink.Quad(corners, normal, s);
                t += 3;
                continue;
            }
        }
        sink.Triangle(a, b, c, normal, s);
    }
}

void VertexColorMesh::Reflect(Fields& f) {
    RenderComponent::Reflect(f);
    f("planeSize", planeSize);
    f("cellsX", cellsX);
    f("cellsZ", cellsZ);
}

} // namespace engine
