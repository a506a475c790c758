#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GeometrySink.h"
#include "engine/render/RenderComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

constexpr float kNearW = 1e-4f;

struct ClipVertex {
    Vector4 clip;
    Vector2 uv;
};

struct ScreenVertex {
    float x, y, z;  // pixels, depth 0..1
    float invW;
    float uw, vw;  // uv over w, for perspective-correct texturing
};

// Source-over blend of one pixel.
inline void Blend(uint8_t* dst, float r, float g, float b, float a) {
    if (a >= 0.999f) {
        dst[0] = static_cast<uint8_t>(r * 255.f + 0.5f);
        dst[1] = static_cast<uint8_t>(g * 255.f + 0.5f);
        dst[2] = static_cast<uint8_t>(b * 255.f + 0.5f);
        dst[3] = 255;
        return;
    }
    float ia = 1.f - a;
    dst[0] = static_cast<uint8_t>(std::min(255.f, r * 255.f * a + dst[0] * ia + 0.5f));
    dst[1] = static_cast<uint8_t>(std::min(255.f, g * 255.f * a + dst[1] * ia + 0.5f));
    dst[2] = static_cast<uint8_t>(std::min(255.f, b * 255.f * a + dst[2] * ia + 0.5f));
    dst[3] = static_cast<uint8_t>(std::min(255.f, a * 255.f + dst[3] * ia + 0.5f));
}

inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// Draws world geometry as the renderers emit it.
class WorldSink final : public GeometrySink {
public:
    WorldSink(Framebuffer& fb, const RenderView& view, TextureSource* textures, Rasterizer& stats)
        : _fb(fb), _view(view), _textures(textures), _stats(stats) {
        _viewProjection = view.projection * view.worldToCamera;
        _x0 = std::max(0, static_cast<int>(std::floor(view.pixelRect.xMin())));
        _y0 = std::max(0, static_cast<int>(std::floor(view.pixelRect.yMin())));
        _x1 = std::min(fb.width(), static_cast<int>(std::ceil(view.pixelRect.xMax())));
        _y1 = std::min(fb.height(), static_cast<int>(std::ceil(view.pixelRect.yMax())));
    }

    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c, Vector3 normal, const Surface& s) override {
        if (s.color.a <= 0.f) return;
        // Back faces: the face turns away from the eye (or from the view direction for an
        // orthographic camera).
        Vector3 toEye = _view.orthographic ? -_view.forward : _view.position - a.position;
        bool facing = Vector3::Dot(normal, toEye) > 0.f;
        if (!facing && !s.doubleSided) {
            ++_stats.trianglesCulled;
            return;
        }
        float light = s.shaded ? Rasterizer::Shade(facing ? normal : -normal) : 1.f;
        Color color(s.color.r * light, s.color.g * light, s.color.b * light, s.color.a);
        const Texture* texture = s.sprite.empty() || !_textures ? nullptr : _textures->Sprite(s.sprite);

        ClipVertex in[3] = {Clip(a, s), Clip(b, s), Clip(c, s)};
        ClipVertex poly[8];
        int n = ClipNear(in, poly);
        if (n < 3) return;
        ScreenVertex sv[8];
        for (int i = 0; i < n; ++i) sv[i] = ToScreen(poly[i]);
        for (int i = 1; i + 1 < n; ++i) Raster(sv[0], sv[i], sv[i + 1], color, texture);
        ++_stats.trianglesDrawn;
    }

    void Point(Vector3 position, float worldSize, Color color) override {
        Vector4 c = _viewProjection * Vector4(position, 1.f);
        if (c.w < kNearW || c.z < -c.w) return;
        ScreenVertex centre = ToScreen({c, {}});
        float half = std::max(1.f, PixelSize(position, worldSize) * 0.5f);
        ScreenVertex q[4];
        const float dx[4] = {-half, -half, half, half}, dy[4] = {-half, half, half, -half};
        for (int i = 0; i < 4; ++i) {
            q[i] = centre;
            q[i].x += dx[i];
            q[i].y += dy[i];
        }
        Raster(q[0], q[1], q[2], color, nullptr, false);
        Raster(q[0], q[2], q[3], color, nullptr, false);
    }

    void Line(Vector3 a, Vector3 b, float widthA, float widthB, Color colorA, Color colorB) override {
        ClipVertex ca{_viewProjection * Vector4(a, 1.f), {}}, cb{_viewProjection * Vector4(b, 1.f), {}};
        // Cut the segment at the near plane.
        float da = ca.clip.z + ca.clip.w, db = cb.clip.z + cb.clip.w;
        if (da < 0.f && db < 0.f) return;
        if (da < 0.f || db < 0.f) {
            float t = da / (da - db);
            ClipVertex m{ca.clip + (cb.clip - ca.clip) * t, {}};
            (da < 0.f ? ca : cb) = m;
        }
        if (ca.clip.w < kNearW || cb.clip.w < kNearW) return;
        ScreenVertex sa = ToScreen(ca), sb = ToScreen(cb);
        float dx = sb.x - sa.x, dy = sb.y - sa.y, len = std::sqrt(dx * dx + dy * dy);
        if (len < 1e-3f) return;
        float nx = -dy / len, ny = dx / len;
        float ha = std::max(0.5f, PixelSize(a, widthA) * 0.5f), hb = std::max(0.5f, PixelSize(b, widthB) * 0.5f);
        ScreenVertex q[4] = {sa, sa, sb, sb};
        q[0].x -= nx * ha; q[0].y -= ny * ha;
        q[1].x += nx * ha; q[1].y += ny * ha;
        q[2].x += nx * hb; q[2].y += ny * hb;
        q[3].x -= nx * hb; q[3].y -= ny * hb;
        Color c = Color::Lerp(colorA, colorB, 0.5f);
        Raster(q[0], q[1], q[2], c, nullptr, false);
        Raster(q[0], q[2], q[3], c, nullptr, false);
    }

private:
    ClipVertex Clip(const Vertex& v, const Surface& s) const {
        Vector2 uv(v.uv.x * s.textureScaleOffset.x + s.textureScaleOffset.z, v.uv.y * s.textureScaleOffset.y + s.textureScaleOffset.w);
        return {_viewProjection * Vector4(v.position, 1.f), uv};
    }

    // Keeps the part of the triangle in front of the near plane (z >= -w), as a polygon.
    static int ClipNear(const ClipVertex in[3], ClipVertex out[8]) {
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            const ClipVertex& p = in[i];
            const ClipVertex& q = in[(i + 1) % 3];
            float dp = p.clip.z + p.clip.w, dq = q.clip.z + q.clip.w;
            if (dp >= 0.f) out[n++] = p;
            if ((dp >= 0.f) != (dq >= 0.f)) {
                float t = dp / (dp - dq);
                out[n++] = {p.clip + (q.clip - p.clip) * t, p.uv + (q.uv - p.uv) * t};
            }
        }
        return n;
    }

    ScreenVertex ToScreen(const ClipVertex& v) const {
        float w = std::max(v.clip.w, kNearW);
        float invW = 1.f / w;
        const Rect& r = _view.pixelRect;
        return {r.x + (v.clip.x * invW * 0.5f + 0.5f) * r.width, r.y + (v.clip.y * invW * 0.5f + 0.5f) * r.height,
                v.clip.z * invW * 0.5f + 0.5f, invW, v.uv.x * invW, v.uv.y * invW};
    }

    // How many pixels `size` world units at `at` span across the screen.
    float PixelSize(Vector3 at, float size) const {
        Vector2 p0, p1;
        if (!ProjectToScreen(_view, at, p0) || !ProjectToScreen(_view, at + _view.right * size, p1)) return 1.f;
        return Vector2::Distance(p0, p1);
    }

    void Raster(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, Color color, const Texture* texture,
                bool writeDepth = true) {
        float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(area) < 1e-8f) return;
        int minX = std::max(_x0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        int maxX = std::min(_x1 - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        int minY = std::max(_y0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        int maxY = std::min(_y1 - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        if (minX > maxX || minY > maxY) return;
        const float invArea = 1.f / area;
        const bool translucent = color.a < 0.999f;
        float* depth = _fb.depth();
        const int width = _fb.width();
        for (int y = minY; y <= maxY; ++y) {
            float py = static_cast<float>(y) + 0.5f;
            uint8_t* row = _fb.Row(y);
            for (int x = minX; x <= maxX; ++x) {
                float px = static_cast<float>(x) + 0.5f;
                float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) * invArea;
                float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) * invArea;
                float w2 = 1.f - w0 - w1;
                if (w0 < 0.f || w1 < 0.f || w2 < 0.f) continue;
                float z = w0 * a.z + w1 * b.z + w2 * c.z;
                if (z < 0.f || z > 1.f) continue;
                float& d = depth[static_cast<size_t>(y) * width + x];
                if (z >= d) continue;
                float r = color.r, g = color.g, bl = color.b, al = color.a;
                if (texture) {
                    float iw = w0 * a.invW + w1 * b.invW + w2 * c.invW;
                    float u = (w0 * a.uw + w1 * b.uw + w2 * c.uw) / iw;
                    float v = (w0 * a.vw + w1 * b.vw + w2 * c.vw) / iw;
                    Color32 t = texture->Sample(u, v);
                    r *= t.r / 255.f;
                    g *= t.g / 255.f;
                    bl *= t.b / 255.f;
                    al *= t.a / 255.f;
                    if (al < 0.5f && !translucent) continue;  // cut-out sprites keep their shapes
                    if (!translucent) al = 1.f;
                }
                if (al <= 0.004f) continue;
                Blend(row + x * 4, Clamp01(r), Clamp01(g), Clamp01(bl), al);
                if (writeDepth && al >= 0.999f) d = z;
            }
        }
    }

    Framebuffer& _fb;
    const RenderView& _view;
    TextureSource* _textures;
    Rasterizer& _stats;
    Matrix4x4 _viewProjection;
    int _x0, _y0, _x1, _y1;
};

// --- UI ----------------------------------------------------------------------------------------

struct QuadDraw {
    Vector2 corners[4];
    Color color;
    const Texture* texture = nullptr;
    Vector4 uvRect{0, 0, 1, 1};  // the part of the quad (u0, v0, u1, v1) the texture spans
    const Image* fill = nullptr;
    bool clipped = false;
    Rect clip;
    bool greyed = false;
};

void DrawQuad(Framebuffer& fb, const QuadDraw& q) {
    QuadMap map;
    if (!map.Init(q.corners) || q.color.a <= 0.f) return;
    float minX = q.corners[0].x, maxX = minX, minY = q.corners[0].y, maxY = minY;
    for (auto& c : q.corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    if (q.clipped) {
        minX = std::max(minX, q.clip.xMin());
        maxX = std::min(maxX, q.clip.xMax());
        minY = std::max(minY, q.clip.yMin());
        maxY = std::min(maxY, q.clip.yMax());
    }
    int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(fb.width() - 1, static_cast<int>(std::ceil(maxX)));
    int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(fb.height() - 1, static_cast<int>(std::ceil(maxY)));
    const float du = q.uvRect.z - q.uvRect.x, dv = q.uvRect.w - q.uvRect.y;
    for (int y = y0; y <= y1; ++y) {
        uint8_t* row = fb.Row(y);
        float py = static_cast<float>(y) + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            Vector2 p(static_cast<float>(x) + 0.5f, py), uv;
            if (q.clipped && !q.clip.Contains(p)) continue;
            if (!map.ToUV(p, uv)) continue;
            if (q.fill && !q.fill->FillCovers(uv)) continue;
            float r = q.color.r, g = q.color.g, b = q.color.b, a = q.color.a;
            if (q.texture) {
                float tu = (uv.x - q.uvRect.x) / du, tv = (uv.y - q.uvRect.y) / dv;
                if (tu < 0.f || tu > 1.f || tv < 0.f || tv > 1.f) continue;
                Color32 t = q.texture->Sample(tu, tv);
                if (t.a == 0) continue;
                float tr = t.r / 255.f, tg = t.g / 255.f, tb = t.b / 255.f;
                if (q.greyed) {
                    Color grey = GreyedColor({tr, tg, tb, 1.f});
                    tr = grey.r;
                    tg = grey.g;
                    tb = grey.b;
                }
                r *= tr;
                g *= tg;
                b *= tb;
                a *= t.a / 255.f;
            }
            if (a <= 0.004f) continue;
            Blend(row + x * 4, Clamp01(r), Clamp01(g), Clamp01(b), Clamp01(a));
        }
    }
}

void DrawImage(Framebuffer& fb, const UIDrawItem& item, const Image& image, TextureSource* textures) {
    QuadDraw q;
    std::copy(item.corners, item.corners + 4, q.corners);
    Color c = image.color() * image.tint();
    c.a *= item.alpha;
    q.greyed = image.greyed();
    q.color = q.greyed ? GreyedColor(c) : c;
    q.texture = image.sprite().empty() || !textures ? nullptr : textures->Sprite(image.sprite());
    q.fill = image.type == Image::Type::Filled ? &image : nullptr;
    q.clipped = item.clipped;
    q.clip = item.clip;
    if (q.texture && image.preserveAspect && q.texture->width > 0 && q.texture->height > 0) {
        Rect r = image.rectTransform().rect();
        if (r.width > 0.f && r.height > 0.f) {
            float rectAspect = r.width / r.height;
            float spriteAspect = static_cast<float>(q.texture->width) / static_cast<float>(q.texture->height);
            if (spriteAspect > rectAspect) {
                float span = rectAspect / spriteAspect;
                q.uvRect = {0.f, (1.f - span) * 0.5f, 1.f, (1.f + span) * 0.5f};
            } else {
                float span = spriteAspect / rectAspect;
                q.uvRect = {(1.f - span) * 0.5f, 0.f, (1.f + span) * 0.5f, 1.f};
            }
        }
    }
    DrawQuad(fb, q);
}

void DrawText(Framebuffer& fb, const UIDrawItem& item, const Text& text, TextureSource* textures) {
    if (!textures) return;
    Vector2 offset;
    const Texture* image = textures->TextImage(text, item.pixelsPerUnit, offset);
    if (!image || image->width == 0 || image->height == 0) return;
    Rect r = text.rectTransform().rect();
    const float ppu = item.pixelsPerUnit;
    // Screen axes of one UI unit along the rect's local x and y.
    const Vector2* c = item.corners;
    Vector2 ex = r.width > 1e-3f ? (c[3] - c[0]) / r.width : Vector2(ppu, 0.f);
    Vector2 ey = r.height > 1e-3f ? (c[1] - c[0]) / r.height : Vector2(0.f, ppu);
    Vector2 topLeft = c[1];
    // The image's corners in UI units from the rect's top left: x right, y down.
    float left = offset.x / ppu, top = offset.y / ppu;
    float w = static_cast<float>(image->width) / ppu, h = static_cast<float>(image->height) / ppu;
    QuadDraw q;
    q.corners[0] = topLeft + ex * left - ey * (top + h);
    q.corners[1] = topLeft + ex * left - ey * top;
    q.corners[2] = topLeft + ex * (left + w) - ey * top;
    q.corners[3] = topLeft + ex * (left + w) - ey * (top + h);
    Color tint = text.tint();
    tint.a *= item.alpha;
    q.greyed = text.greyed();
    q.color = tint;
    q.texture = image;
    q.clipped = item.clipped;
    q.clip = item.clip;
    DrawQuad(fb, q);
}

} // namespace

float Rasterizer::Shade(Vector3 normal) {
    float d = Vector3::Dot(normal.normalized(), kTowardsLight.normalized());
    return kAmbient + (1.f - kAmbient) * std::max(0.f, d);
}

bool ProjectToScreen(const RenderView& view, Vector3 world, Vector2& screen) {
    Vector4 c = view.projection * (view.worldToCamera * Vector4(world, 1.f));
    if (c.w < kNearW) return false;
    screen = {view.pixelRect.x + (c.x / c.w * 0.5f + 0.5f) * view.pixelRect.width,
              view.pixelRect.y + (c.y / c.w * 0.5f + 0.5f) * view.pixelRect.height};
    return true;
}

void Rasterizer::DrawWorld(const Scene& scene, const RenderView& view, TextureSource* textures) {
    trianglesDrawn = 0;
    trianglesCulled = 0;
    if (view.clear) {
        // Only the camera's part of the framebuffer: its colour and a far depth.
        Color32 bg = Color32::From(view.background);
        int x0 = std::max(0, static_cast<int>(view.pixelRect.xMin())), x1 = std::min(_fb.width(), static_cast<int>(std::ceil(view.pixelRect.xMax())));
        int y0 = std::max(0, static_cast<int>(view.pixelRect.yMin())), y1 = std::min(_fb.height(), static_cast<int>(std::ceil(view.pixelRect.yMax())));
        for (int y = y0; y < y1; ++y) {
            uint8_t* row = _fb.Row(y);
            float* depth = _fb.depth() + static_cast<size_t>(y) * _fb.width();
            for (int x = x0; x < x1; ++x) {
                row[x * 4] = bg.r;
                row[x * 4 + 1] = bg.g;
                row[x * 4 + 2] = bg.b;
                row[x * 4 + 3] = bg.a;
                depth[x] = 1.f;
            }
        }
    }
    WorldSink sink(_fb, view, textures, *this);
    for (RenderComponent* r : scene.FindAll<RenderComponent>()) {
        if (!r->isVisible()) continue;
        const int layer = r->gameObject().layer();
        if (layer >= 0 && layer < 32 && !((static_cast<unsigned>(view.cullingMask) >> layer) & 1u)) continue;
        r->EmitGeometry(sink);
    }
}

void Rasterizer::DrawUI(const std::vector<UIDrawItem>& items, TextureSource* textures) {
    for (const UIDrawItem& item : items) {
        if (item.alpha <= 0.f) continue;
        if (auto* image = dynamic_cast<const Image*>(item.graphic)) DrawImage(_fb, item, *image, textures);
        else if (auto* text = dynamic_cast<const Text*>(item.graphic)) DrawText(_fb, item, *text, textures);
    }
}

} // namespace engine
