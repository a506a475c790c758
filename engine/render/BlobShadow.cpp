/*
 * Draws a level, unlit disc as a fan of triangles around a point just above the object's position.
 * EmitGeometry asks InShadowDistance first and hands the sink nothing when the object is too far
 * from the main camera.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/reflect/Fields.h"
#include "engine/render/GeometrySink.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
constexpr int kBlobShadowSides = 16;
}

// The smaller of the two distance settings decides, so a zero or negative value in either turns
// the shadow off. An object exactly at the limit still counts as inside.
bool BlobShadow::InShadowDistance() const {
    const RenderSettings& settings = RenderSettings::Current();
    const float reach = std::min(settings.shadowDistance, settings.pipelineShadowDistance);
    const Camera* camera = Camera::main();
    if (!camera || reach <= 0.f) return false;
    return Vector3::Distance(camera->transform().position(), transform().position()) <= reach;
}

void BlobShadow::EmitGeometry(GeometrySink& sink) const {
    if (!InShadowDistance()) return;
    // The lift goes along world y, so a tilted object still gets a level disc.
    const Vector3 centre = transform().position() + Vector3{0.f, lift, 0.f};
    const float radius = diameter * 0.5f;
    GeometrySink::Surface surface;
    surface.color = EffectiveColor();
    surface.shaded = false;
    const Vector3 up = Vector3::up();
    for (int i = 0; i < kBlobShadowSides; ++i) {
        // counter-clockwise seen from above
        const float a0 = 6.2831853f * static_cast<float>(i) / kBlobShadowSides;
        const float a1 = 6.2831853f * static_cast<float>(i + 1) / kBlobShadowSides;
        const GeometrySink::Vertex c{centre, {0.5f, 0.5f}};
        const GeometrySink::Vertex p0{centre + Vector3{std::cos(a0) * radius, 0.f, std::sin(a0) * radius}, {0.f, 0.f}};
        const GeometrySink::Vertex p1{centre + Vector3{std::cos(a1) * radius, 0.f, std::sin(a1) * radius}, {0.f, 0.f}};
        // With p0 on +x and p1 turned towards +z, this order makes the face point up, matching the
        // normal.
        sink.Triangle(c, p1, p0, up, surface);
    }
}

void BlobShadow::Reflect(Fields& f) {
    RenderComponent::Reflect(f);
    f("diameter", diameter);
    f("lift", lift);
}

} // namespace engine
