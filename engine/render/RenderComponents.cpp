// Geometry of the placeholder-art renderers.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/GeometrySink.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileMap.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UISystem.h"
#include "engine/render/RenderEnumNames.h"
#include "engine/reflect/Fields.h"

namespace engine {

// Turns renderer settings into world-space shapes for a GeometrySink. The mesh, sprite, line,
// particle and tile renderers each read their transform and effective colour in EmitGeometry, then
// hand the sink quads, lines or points; a quad is split here into two triangles. Meshes also give
// bounds and a stamp, with which a view can skip them or reuse their polygons. Particles carry
// state between frames: OnUpdate must run to age, move and spawn what EmitGeometry draws. The
// Reflect methods list the fields by name, base class fields first.
Color GreyedColor(Color c) {
    // The weights add up to 1, so white gives 0.8 and pure green gives 0.587 * 0.8 = 0.47.
    float grey = (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) * 0.8f;
    return {grey, grey, grey, c.a};
}

// Greying comes last, so it also greys a colour that the property bag put in place of the
// renderer's own.
Color RenderComponent::EffectiveColor() const {
    Color c = _properties.GetColor(MaterialPropertyBlock::kBaseColor, _color);
    return greyed ? GreyedColor(c) : c;
}

// Splits along the diagonal from c[0] to c[2]. The texture coordinates are tied to the corner
// order: bottom left, top left, top right, bottom right. Passing corners in another order turns or
// mirrors the image. Both triangles share one normal, so each quad is shaded as a single flat
// face.
void GeometrySink::Quad(const Vector3 c[4], Vector3 normal, const Surface& surface) {
    Vertex v0{c[0], {0, 0}}, v1{c[1], {0, 1}}, v2{c[2], {1, 1}}, v3{c[3], {1, 0}};
    Triangle(v0, v1, v2, normal, surface);
    Triangle(v0, v2, v3, normal, surface);
}

namespace {

// The affine part of m applied to a point, and its 3x3 part to a direction (as
// MultiplyPoint3x4 and MultiplyVector compute them, inline for the per-vertex work).
inline Vector3 Affine(const Matrix4x4& m, Vector3 p) {
    return {m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3), m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
            m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3)};
}

// Normals go through the inverse transpose, so a squashed box still lights its faces right.
Vector3 WorldNormal(const Matrix4x4& normalMatrix, Vector3 n) {
    const Matrix4x4& m = normalMatrix;
    // The inverse transpose changes lengths as well as directions: under a uniform scale of 2 a
    // unit normal comes out 0.5 long. It is therefore brought back to unit length. Only the 3x3
    // part is read, so translation has no effect.
    return Vector3{m(0, 0) * n.x + m(0, 1) * n.y + m(0, 2) * n.z, m(1, 0) * n.x + m(1, 1) * n.y + m(1, 2) * n.z,
                   m(2, 0) * n.x + m(2, 1) * n.y + m(2, 2) * n.z}
        .normalized();
}

// Stretching x by 2 gives an x factor of 0.5 here, so a slope with normal (1, 1, 0) gets (0.5, 1,
// 0) before normalising and stays perpendicular to the stretched surface. The matrix must be
// invertible for this to hold. Callers compute it once per shape, or once per tile map, rather
// than per face.
Matrix4x4 NormalMatrix(const Matrix4x4& m) {
    Matrix4x4 inv = m.inverse();
    Matrix4x4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t(r, c) = inv(c, r);
    return t;
}

void EmitBox(GeometrySink& sink, const Matrix4x4& m, Vector3 centre, Vector3 size, const GeometrySink::Surface& s) {
    const Matrix4x4 nm = NormalMatrix(m);
    Vector3 h = size * 0.5f;
    // Each face: outward normal, then corners bottom left, top left, top right, bottom right as
    // seen from outside.
    struct Face {
        Vector3 n, c[4];
    };
    // Corners are signs, scaled later by the half size: with size (2, 4, 6) and centre 0, corner
    // (-1, 1, -1) becomes (-1, 2, -3). Keep each face's corners in the stated order, since Quad
    // assigns texture coordinates by position.
    static constexpr Face faces[6] = {
        {{0, 0, -1}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}},  // front (-Z)
        {{0, 0, 1}, {{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}}},       // back (+Z)
        {{-1, 0, 0}, {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}}},  // left
        {{1, 0, 0}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}},       // right
        {{0, 1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},       // top
        {{0, -1, 0}, {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}}},  // bottom
    };
    for (const Face& f : faces) {
        Vector3 w[4];
        // The centre offset is added before the matrix, so it is in local units and turns and
        // scales with the object.
        for (int i = 0; i < 4; ++i) w[i] = Affine(m, centre + Vector3::Scale(f.c[i], h));
        sink.Quad(w, WorldNormal(nm, f.n), s);
    }
}

constexpr int kCylinderSegments = 12;

// Around the unit circle: cos and sin at each segment boundary, and at each segment's middle.
struct CircleTable {
    // One more entry than there are segments, so segment i can read boundaries i and i + 1 without
    // wrapping round.
    float cos[kCylinderSegments + 1], sin[kCylinderSegments + 1];
    Vector3 side[kCylinderSegments];
    CircleTable() {
        for (int i = 0; i <= kCylinderSegments; ++i) {
            float a = 2.f * Mathf::PI * static_cast<float>(i) / kCylinderSegments;
            cos[i] = std::cos(a);
            sin[i] = std::sin(a);
        }
        for (int i = 0; i < kCylinderSegments; ++i) {
            // The half step puts the normal in the middle of its facet: segment 0 spans 0 to 30
            // degrees and its normal points at 15.
            float mid = 2.f * Mathf::PI * (static_cast<float>(i) + 0.5f) / kCylinderSegments;
            side[i] = {std::cos(mid), 0, std::sin(mid)};
        }
    }
};

void EmitCylinder(GeometrySink& sink, const Matrix4x4& m, Vector3 centre, Vector3 size, const GeometrySink::Surface& s) {
    // Built on the first call and shared by later cylinders, so drawing one needs no trigonometry.
    static const CircleTable circle;
    const Matrix4x4 nm = NormalMatrix(m);
    float rx = size.x * 0.5f, rz = size.z * 0.5f, hy = size.y * 0.5f;
    // The rim points, bottom and top, in world space (the last repeats the first).
    Vector3 low[kCylinderSegments + 1], high[kCylinderSegments + 1];
    // Rim points are transformed once and then used by both the sides and the caps, so
    // neighbouring faces meet at exactly the same positions.
    for (int i = 0; i <= kCylinderSegments; ++i) {
        low[i] = Affine(m, centre + Vector3(circle.cos[i] * rx, -hy, circle.sin[i] * rz));
        high[i] = Affine(m, centre + Vector3(circle.cos[i] * rx, hy, circle.sin[i] * rz));
    }
    Vector3 top = Affine(m, centre + Vector3(0, hy, 0));
    Vector3 bottom = Affine(m, centre + Vector3(0, -hy, 0));
    for (int i = 0; i < kCylinderSegments; ++i) {
        Vector3 w[4] = {low[i + 1], high[i + 1], high[i], low[i]};
        sink.Quad(w, WorldNormal(nm, circle.side[i]), s);
    }
    // The caps are fans from the centre; two neighbouring slices at a time make a flat quad.
    const Vector3 up = WorldNormal(nm, {0, 1, 0}), down = WorldNormal(nm, {0, -1, 0});
    // The cap loop steps by two and reads up to i + 2. With 12 segments the last step is i = 10
    // and reads entry 12, the last one; an odd count would read past the end of the arrays.
    static_assert(kCylinderSegments % 2 == 0);
    for (int i = 0; i < kCylinderSegments; i += 2) {
        // The centre and three rim points lie in one plane, so a single quad covers two slices,
        // giving six quads per cap instead of twelve triangles.
        const Vector3 cap[4] = {top, high[i], high[i + 1], high[i + 2]};
        sink.Quad(cap, up, s);
        const Vector3 base[4] = {bottom, low[i + 2], low[i + 1], low[i]};
        sink.Quad(base, down, s);
    }
}

// The unit sphere's grid points (stack by stack from the south pole) and each cell's normal.
// How much the matrix stretches its longest axis.
float MaxAxisScale(const Matrix4x4& m) {
    // Columns 0 to 2 are the local axes after the matrix, so their lengths are the scale along
    // each: a scale of (1, 3, 2) gives 3 however the object is rotated.
    auto axis = [&](int c) { return Vector3(m(0, c), m(1, c), m(2, c)).magnitude(); };
    return std::max({axis(0), axis(1), axis(2)});
}

// Holds the directions of a sphere of radius 1, to be scaled by half the size when drawn. The
// sizes are template parameters, so EmitSphereGrid can keep its transformed points in a fixed
// array on the stack.
template <int Stacks, int Slices>
struct SphereTable {
    static constexpr int kStacks = Stacks, kSlices = Slices;
    Vector3 point[Stacks + 1][Slices + 1];
    Vector3 normal[Stacks][Slices];
    SphereTable() {
        for (int i = 0; i <= Stacks; ++i) {
            for (int j = 0; j <= Slices; ++j) {
                // Latitude runs from -90 degrees at i = 0 to +90 at i = Stacks, and longitude
                // makes one full turn. The last column repeats the first, so cells need no
                // wrap-around.
                float phi = Mathf::PI * static_cast<float>(i) / Stacks - Mathf::PI * 0.5f;
                float theta = 2.f * Mathf::PI * static_cast<float>(j) / Slices;
                point[i][j] = {std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta)};
            }
        }
        for (int i = 0; i < Stacks; ++i) {
            for (int j = 0; j < Slices; ++j) {
                // The sum of the four corner directions points through the middle of the cell. In
                // the rows at the poles two corners coincide, and the sum still gives a usable
                // direction.
                normal[i][j] = (point[i][j + 1] + point[i + 1][j + 1] + point[i + 1][j] + point[i][j]).normalized();
            }
        }
    }
};

template <class Table>
void EmitSphereGrid(const Table& sphere, GeometrySink& sink, const Matrix4x4& m, Vector3 centre, Vector3 size,
                    const GeometrySink::Surface& s) {
    const Matrix4x4 nm = NormalMatrix(m);
    Vector3 r = size * 0.5f;
    // Each grid point is shared by four cells: placed once.
    Vector3 w[Table::kStacks + 1][Table::kSlices + 1];
    for (int i = 0; i <= Table::kStacks; ++i) {
        for (int j = 0; j <= Table::kSlices; ++j) w[i][j] = Affine(m, centre + Vector3::Scale(sphere.point[i][j], r));
    }
    for (int i = 0; i < Table::kStacks; ++i) {
        for (int j = 0; j < Table::kSlices; ++j) {
            // At a pole two of these corners fall together, so one of the quad's two triangles has
            // no area and the other one covers the cell.
            Vector3 q[4] = {w[i][j + 1], w[i + 1][j + 1], w[i + 1][j], w[i][j]};
            sink.Quad(q, WorldNormal(nm, sphere.normal[i][j]), s);
        }
    }
}

// Below this many pixels across, a sphere's finer facets are too small to tell apart: half as
// many do.
constexpr float kCoarseSpherePixels = 64.f;

// Chooses the level of detail from the size on screen, so the polygons depend on the view as well
// as on the renderer's own values. The coarse grid has 4 * 8 = 32 cells and the fine one 6 * 10 =
// 60.
void EmitSphere(GeometrySink& sink, const Matrix4x4& m, Vector3 centre, Vector3 size, const GeometrySink::Surface& s) {
    static const SphereTable<6, 10> fine;
    static const SphereTable<4, 8> coarse;
    const Vector3 world = m.MultiplyPoint3x4(centre);
    // Uses the largest side times the largest scale, so a stretched sphere is judged by its long
    // side: size (1, 1, 1) under a scale of (1, 4, 1) is measured as 4 units across.
    const float across = sink.PixelsAcross(world, std::max({size.x, size.y, size.z}) * MaxAxisScale(m));
    if (across < kCoarseSpherePixels) EmitSphereGrid(coarse, sink, m, centre, size, s);
    else EmitSphereGrid(fine, sink, m, centre, size, s);
}

} // namespace

bool MeshRenderer::WorldBounds(Vector3& centre, float& radius) const {
    const Matrix4x4& m = transform().localToWorldMatrix();
    // Half the diagonal of the size box is the local radius: a unit cube gives 0.87, and 1.73
    // under a scale of 2.
    centre = m.MultiplyPoint3x4(center);
    // Every primitive fits in its size's box; the longest axis of the matrix scales it most.
    radius = 0.5f * size.magnitude() * MaxAxisScale(m);
    // An infinite or NaN radius is reported as unknown, so the renderer is emitted rather than
    // culled by a meaningless sphere.
    return std::isfinite(radius);
}

// Has to cover each value that EmitGeometry reads. If a new field changes the mesh but is not
// packed in here, a still view would go on reusing the old polygons.
bool MeshRenderer::Stamp(GeometryStamp& stamp) const {
    const Matrix4x4& m = transform().localToWorldMatrix();
    std::memcpy(stamp.matrix, m.m, sizeof stamp.matrix);
    // The effective colour is stamped, so changes to the colour, the property bag's override or
    // the greyed flag show up through this one value.
    const Color c = EffectiveColor();
    stamp.a = Vector4(size.x, size.y, size.z, center.x);
    // The centre is split over two vectors: x is in the last slot of a, y and z are here. The
    // unused slots are fixed at zero so that they compare equal.
    stamp.b = Vector4(center.y, center.z, 0.f, 0.f);
    stamp.c = Vector4(c.r, c.g, c.b, c.a);
    stamp.d = textureScaleOffset();
    stamp.kind = static_cast<int>(mesh);
    return true;
}

void MeshRenderer::EmitGeometry(GeometrySink& sink) const {
    const Matrix4x4& m = transform().localToWorldMatrix();
    GeometrySink::Surface s;
    s.color = EffectiveColor();
    s.textureScaleOffset = textureScaleOffset();
    switch (mesh) {
    case PrimitiveType::Box: EmitBox(sink, m, center, size, s); break;
    case PrimitiveType::Cylinder: EmitCylinder(sink, m, center, size, s); break;
    case PrimitiveType::Sphere: EmitSphere(sink, m, center, size, s); break;
    case PrimitiveType::Quad: {
        Vector3 h(size.x * 0.5f, size.y * 0.5f, 0);
        Vector3 c[4] = {m.MultiplyPoint3x4(center + Vector3(-h.x, -h.y, 0)), m.MultiplyPoint3x4(center + Vector3(-h.x, h.y, 0)),
                        m.MultiplyPoint3x4(center + Vector3(h.x, h.y, 0)), m.MultiplyPoint3x4(center + Vector3(h.x, -h.y, 0))};
        // The quad lies in the local XY plane and faces -Z, like the front of the box.
        sink.Quad(c, WorldNormal(NormalMatrix(m), {0, 0, -1}), s);
        break;
    }
    }
}

// --- sprites ---------------------------------------------------------------------------------

Vector2 SpriteRenderer::DrawSize() const {
    // An explicit size counts only when both sides are positive; otherwise the image decides. A
    // 200 by 100 pixel sprite at 100 pixels per unit is 2 by 1 units. With no sprite, no known
    // size or a pixelsPerUnit that is not positive, the result is a 1 by 1 square.
    if (size.x > 0.f && size.y > 0.f) return size;
    Vector2 pixels;
    if (!_sprite.empty() && UISystem::SpriteSize(_sprite.path, pixels) && pixelsPerUnit > 0.f) return pixels / pixelsPerUnit;
    return {1.f, 1.f};
}

void SpriteRenderer::EmitGeometry(GeometrySink& sink) const {
    const Matrix4x4& m = transform().localToWorldMatrix();
    Vector2 h = DrawSize() * 0.5f;
    GeometrySink::Surface s;
    s.color = EffectiveColor();
    s.sprite = _sprite.path;
    s.doubleSided = true;
    s.shaded = false;
    Vector4 st = textureScaleOffset();
    // Mirrors by negating the scale and moving the offset to the far edge. Scale 0.5 with offset
    // 0.25 covers 0.25 to 0.75; flipped it becomes -0.5 with offset 0.75, which covers the same
    // part from 0.75 back to 0.25.
    if (flipX) st = {-st.x, st.y, st.z + st.x, st.w};
    if (flipY) st = {st.x, -st.y, st.z, st.w + st.y};
    s.textureScaleOffset = st;
    Vector3 c[4] = {m.MultiplyPoint3x4({-h.x, -h.y, 0}), m.MultiplyPoint3x4({-h.x, h.y, 0}),
                    m.MultiplyPoint3x4({h.x, h.y, 0}), m.MultiplyPoint3x4({h.x, -h.y, 0})};
    sink.Quad(c, WorldNormal(NormalMatrix(m), {0, 0, -1}), s);
}

// --- lines -----------------------------------------------------------------------------------

void LineRenderer::EmitGeometry(GeometrySink& sink) const {
    // Besides having nothing to draw, an empty list would make the unsigned n - 1 below wrap to a
    // huge count.
    if (positions.size() < 2) return;
    const Matrix4x4& m = transform().localToWorldMatrix();
    auto world = [&](size_t i) { return useWorldSpace ? positions[i] : m.MultiplyPoint3x4(positions[i]); };
    Color tint = EffectiveColor();
    const size_t n = positions.size();
    // A loop has one extra segment from the last point back to the first, which the % n below
    // provides. Four looped points give four segments, and the last runs from t = 0.75 to 1.
    const size_t segments = loop ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        // Width and colour advance by segment index, not by distance, so a short segment takes as
        // large a share of the gradient as a long one.
        float t0 = static_cast<float>(i) / static_cast<float>(segments);
        float t1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        sink.Line(world(i), world((i + 1) % n), Mathf::Lerp(startWidth, endWidth, t0), Mathf::Lerp(startWidth, endWidth, t1),
                  Color::Lerp(startColor, endColor, t0) * tint, Color::Lerp(startColor, endColor, t1) * tint);
    }
}

// --- particles -------------------------------------------------------------------------------

void ParticleSystem::OnCreate() {
    // Seeded from the instance id: each emitter differs, and a replay gives the same effects.
    _random.Seed(0x9A27'1C1Eull ^ GetInstanceID());
    if (playOnAwake) Play();
}

// Restarts the emission clock but keeps the particles already alive. Clearing the debt stops a
// fraction left from an earlier run from bringing the first spawn forward.
void ParticleSystem::Play() {
    _playing = true;
    _durationOver = false;
    _time = 0.f;
    _emitDebt = 0.f;
}

// Without clear, only emission ends: OnUpdate still moves and ages the living particles until they
// expire.
void ParticleSystem::Stop(bool clear) {
    _playing = false;
    if (clear) _particles.clear();
}

// Works whether or not the system is playing. Spawn still enforces maxParticles, so a large burst
// may add fewer than asked.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(_particles.size()) >= maxParticles) return;
    // A direction within the cone around the object's up axis.
    float spread = coneAngle * Mathf::Deg2Rad;
    // The polar angle is measured from the up axis, so coneAngle is the angle from the axis to the
    // cone's edge: 30 allows a tilt of up to 30 degrees each way.
    float polar = _random.Range(0.f, spread), around = _random.Range(0.f, 2.f * Mathf::PI);
    Vector3 localDir(std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around));
    Particle p;
    p.position = transform().position();
    if (shapeScale.x > 0.f || shapeScale.y > 0.f) {
        // Spreads the start over a flat rectangle in the object's local XZ plane, centred on the
        // object. shapeScale.y is therefore the extent along local z.
        const Vector3 offset(_random.Range(-0.5f, 0.5f) * shapeScale.x, 0.f, _random.Range(-0.5f, 0.5f) * shapeScale.y);
        p.position = transform().TransformPoint(offset);
    }
    p.velocity = transform().TransformDirection(localDir) * startSpeed;
    // The floor keeps the lifetime above zero, because EmitGeometry divides by it.
    p.lifetime = std::max(0.01f, startLifetime);
    _particles.push_back(p);
}

void ParticleSystem::OnUpdate() {
    const float dt = Time::deltaTime();
    for (auto& p : _particles) {
        p.age += dt;
        // Velocity is updated before position, so gravity acts within the same step. Particles
        // live in world space: moving the emitter does not drag them along.
        p.velocity += Vector3(0, -9.81f * gravityModifier * dt, 0);
        p.position += p.velocity * dt;
    }
    // Expired particles go before new ones spawn, freeing room under maxParticles in the same
    // frame. It also keeps age below lifetime for the fade in EmitGeometry.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!_playing || _durationOver) return;
    _time += dt;
    // The frame that reaches the duration still emits its share below; the early return takes
    // effect from the next update.
    if (_time >= duration && !looping) _durationOver = true;
    // Carries fractions between frames: at 25 per second and a step of 0.1 s the debt is 2.5, so
    // two spawn and 0.5 waits. Debt is paid even when Spawn refuses at the cap, so no backlog
    // bursts out later.
    _emitDebt += rateOverTime * dt;
    while (_emitDebt >= 1.f) {
        _emitDebt -= 1.f;
        Spawn();
    }
}

void ParticleSystem::EmitGeometry(GeometrySink& sink) const {
    Color base = startColor * EffectiveColor();
    for (const auto& p : _particles) {
        Color c = base;
        // Fades evenly to nothing over the lifetime: a particle a quarter of the way through keeps
        // 0.75 of its alpha.
        c.a *= 1.f - p.age / p.lifetime;
        sink.Point(p.position, startSize, c);
    }
}

// --- tile maps -------------------------------------------------------------------------------

void TileMap::SetTile(Vector2Int cell, Tile tile) { _tiles[cell] = std::move(tile); }

// Returns null for an empty cell. The pointer refers to the stored tile, so don't keep it past a
// RemoveTile of that cell or a Reflect that reads tiles.
const TileMap::Tile* TileMap::GetTile(Vector2Int cell) const {
    auto it = _tiles.find(cell);
    return it == _tiles.end() ? nullptr : &it->second;
}

void TileMap::RemoveTile(Vector2Int cell) { _tiles.erase(cell); }

// Cell (0, 0) starts at the local origin and extends to cellSize, matching the corners in
// EmitGeometry. With a cell size of 1, cell (2, -1) has its centre at (2.5, -0.5).
Vector3 TileMap::GetCellCenterLocal(Vector2Int cell) const {
    return {(static_cast<float>(cell.x) + 0.5f) * cellSize.x, (static_cast<float>(cell.y) + 0.5f) * cellSize.y, 0.f};
}

void TileMap::EmitGeometry(GeometrySink& sink) const {
    const Matrix4x4& m = transform().localToWorldMatrix();
    // The tiles share one local plane, so a single normal serves the whole map.
    Vector3 normal = WorldNormal(NormalMatrix(m), {0, 0, -1});
    Color tint = EffectiveColor();
    for (const auto& [cell, tile] : _tiles) {
        float x0 = static_cast<float>(cell.x) * cellSize.x, y0 = static_cast<float>(cell.y) * cellSize.y;
        float x1 = x0 + cellSize.x, y1 = y0 + cellSize.y;
        Vector3 c[4] = {m.MultiplyPoint3x4({x0, y0, 0}), m.MultiplyPoint3x4({x0, y1, 0}), m.MultiplyPoint3x4({x1, y1, 0}),
                        m.MultiplyPoint3x4({x1, y0, 0})};
        GeometrySink::Surface s;
        s.color = tile.color * tint;
        s.sprite = tile.sprite;
        s.doubleSided = true;
        s.shaded = false;
        sink.Quad(c, normal, s);
    }
}

// --- fields ----------------------------------------------------------------------------------

void RenderComponent::Reflect(Fields& f) {
    // This is the renderer's own colour, not the effective one, so a property bag override or
    // greying is not written into it.
    f("color", _color);
    f("greyed", greyed);
    f("visible", visible);
}

void MeshRenderer::Reflect(Fields& f) {
    RenderComponent::Reflect(f);
    f("mesh", mesh);
    f("size", size);
    f("center", center);
}

void SpriteRenderer::Reflect(Fields& f) {
    RenderComponent::Reflect(f);
    f("sprite", _sprite);
    f("pixelsPerUnit", pixelsPerUnit);
    f("size", size);
    f("flipX", flipX);
    f("flipY", flipY);
}

void LineRenderer::Reflect(Fields& f) {
    RenderComponent::Reflect(f);
    f("positions", positions);
    f("useWorldSpace", useWorldSpace);
    f("loop", loop);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("startColor", startColor);
    f("endColor", endColor);
}

void ParticleSystem::Reflect(Fields& f) {
    RenderComponent::Reflect(f);
    f("playOnAwake", playOnAwake);
    f("looping", looping);
    f("duration", duration);
    f("rateOverTime", rateOverTime);
    f("maxParticles", maxParticles);
    f("startLifetime", startLifetime);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("coneAngle", coneAngle);
    f("shapeScale", shapeScale);
    f("gravityModifier", gravityModifier);
    f("startColor", startColor);
    f.Method("Play", &ParticleSystem::Play);
}

namespace {
// One cell of a tile map as templates write it.
struct TileEntry {
    int x = 0, y = 0;
    Color color = Color::white();
    std::string sprite;
    void Reflect(Fields& f) {
        f("x", x);
        f("y", y);
        f("color", color);
        f("sprite", sprite);
    }
};
} // namespace

void TileMap::Reflect(Fields& f) {
    RenderComponent::Reflect(f);
    f("cellSize", cellSize);
    // The map goes through a plain list, since each entry must carry its cell coordinates as
    // ordinary fields. In modes other than Read the list is filled first, so that the call below
    // has the current tiles to work on.
    std::vector<TileEntry> tiles;
    if (f.GetMode() != Fields::Mode::Read) {
        for (const auto& [cell, tile] : _tiles) tiles.push_back({cell.x, cell.y, tile.color, tile.sprite});
    }
    f("tiles", tiles);
    // A read that yields no tiles leaves the present map alone; otherwise the list replaces it
    // entirely. If two entries name the same cell, the later one wins.
    if (f.GetMode() == Fields::Mode::Read && !tiles.empty()) {
        _tiles.clear();
        for (auto& t : tiles) _tiles[{t.x, t.y}] = Tile{t.color, t.sprite};
    }
}

} // namespace engine
