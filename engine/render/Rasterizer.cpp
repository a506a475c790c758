#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GeometrySink.h"
#include "engine/render/PixelSpans.h"
#include "engine/render/RenderComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// A linear function of the screen over a flat polygon: at the centre of pixel (x, y) it is
// at + dx * x + dy * y.
struct RasterPlane {
    double at = 0, dx = 0, dy = 0;
    double At(int x, int y) const { return at + dx * x + dy * y; }
};

// A flat convex polygon of the world in screen space (a triangle, or a quad's two triangles
// together), ready to fill row by row.
struct RasterPolygon {
    // A row's first pixel at or right of an edge is the ceiling of at + (y - row) * slope: the
    // edge is measured from a row of its own, near the screen, so floats keep it exact enough.
    struct Edge {
        float at = 0.f, slope = 0.f;
        int row = 0;
    };
    // The edges bounding each row from the left and from the right (kSideEdges each); a side with
    // fewer repeats its last.
    static constexpr int kSideEdges = 3;
    Edge left[kSideEdges], right[kSideEdges];
    int yStart = 0, yEnd = -1;  // the rows it covers
    // A small opaque polygon is filled `groups` runs of four pixels from column groupX on every
    // row (spans::GroupFill); zero for any other.
    int groupX = 0, groups = 0;
    int xFirst = 0, xLast = -1;  // the columns it can touch, at most
    RasterPlane z;
    int texturePlanes = -1;     // its perspective terms, when textured
    uint32_t color = 0;         // a pixel word: opaque unless `translucent`
    bool translucent = false;
    bool writeDepth = true;
    bool nearCheck = true;      // whether it may reach in front of the near plane
    const Texture* texture = nullptr;  // modulated by `color`
    // Everything above (and its perspective terms) mixed into one word: two polygons with the same
    // signature fill the same pixels the same way.
    uint64_t signature = 0;
};

// Mixes words into a 64-bit signature (splitmix64's finaliser over a running sum).
struct SignatureMix {
    uint64_t value = 0x9E3779B97F4A7C15ull;
    void Add(uint64_t word) {
        uint64_t z = value + word + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        value = z ^ (z >> 31);
    }
    void Add(double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        Add(bits);
    }
    void Add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        Add(static_cast<uint64_t>(bits));
    }
    void Add(int i) { Add(static_cast<uint64_t>(static_cast<uint32_t>(i))); }
};

inline uint64_t Mixed(uint64_t running, uint64_t word) {
    SignatureMix m;
    m.value = running;
    m.Add(word);
    return m.value;
}

// Texture coordinates over w and 1 / w, which interpolate linearly on the screen.
struct RasterTexturePlanes {
    RasterPlane invW, uw, vw;
};

// The polygons one stamped renderer gave under the view of the last frame.
struct StampedGeometry {
    GeometryStamp stamp;
    std::vector<RasterPolygon> polygons;
    int drawn = 0, culled = 0;
    uint64_t frame = 0;  // when last used
    bool valid = false;
};

// One UI element as the painter draws it: a quad on the screen.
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

struct Rasterizer::Scratch {
    // The world of one view, gathered before it is filled band by band.
    std::vector<RasterPolygon> polygons;
    std::vector<RasterTexturePlanes> texturePlanes;
    // The polygons of each band: those of band b are bandPolygons[bandStart[b] .. bandStart[b + 1]).
    std::vector<int> bandStart, bandCursor, bandPolygons;
    // Bands with something drawn over what is behind it (translucent, or leaving the depth
    // alone), which need the background in place first.
    std::vector<uint8_t> bandBlends;
    std::vector<float> bandDepth;
    std::vector<uint8_t> rowStates;
    std::vector<RenderComponent*> renderers;
    // Geometry kept from frame to frame while the view stands still (see DrawWorld).
    std::array<float, 34> view{};  // the view the kept geometry was made under
    // The world's pixels of the last frame, band by band, with the signature of what filled each:
    // a band whose polygons are all the same again is copied back instead of filled.
    std::vector<uint32_t> bandPixels;
    std::vector<uint64_t> tileSignatures;  // per band, per tile of columns; 0: nothing kept there
    std::vector<uint64_t> tileNow;         // this frame's, for one band
    // Tiles the UI drew over since the world was last drawn there: only those need their kept
    // world pixels copied back; elsewhere the framebuffer still holds them.
    std::vector<uint8_t> tileOverdrawn;
    std::array<int, 7> bandsKeptFor{};      // the frame, view rectangle and background they are for
    // The frame's UI, planned before its world is drawn (PlanUI), and per kept tile the signature
    // of the UI over it. Where neither the world nor a UI of plain colours changed since the last
    // frame, the tile is left as the last frame finished it: neither copied back nor painted over.
    std::vector<QuadDraw> uiQuads;
    std::vector<uint64_t> uiSignatures;  // the last frame's, per tile; 0: not known
    std::vector<uint64_t> uiNow;
    std::vector<uint8_t> uiPlain;        // no texture or fill among the quads over the tile
    std::vector<uint8_t> tileFinished;   // this frame: the framebuffer holds the finished tile
    // Per kept tile, the last of this frame's UI quads that paints every pixel of it opaquely
    // (-1: none). Nothing drawn there before that quad can show: the world is not filled there and
    // the quads before it are not painted. Valid for the grid it was worked out on (uiCoverFor).
    std::vector<int> uiCover;
    std::array<int, 7> uiCoverFor{};
    // Per kept tile: whether its pixels are in bandPixels (a tile that changes frame after frame is
    // not copied there: it would be filled again anyway), and whether it changed in the last frame.
    std::vector<uint8_t> tileKept, tileChanged;
    std::vector<uint8_t> tileStore;  // this frame, for one band: the filled tiles whose pixels are kept
    std::unordered_map<const RenderComponent*, StampedGeometry> stamped;
    uint64_t frame = 0;
    // UI quads: a row of source pixels and the texture column of each pixel.
    std::vector<uint32_t> row;
    std::vector<int> columns;
};

namespace {

constexpr float kNearW = 1e-4f;
constexpr uint32_t kOpaque = 0xFF000000u;  // the alpha byte of a pixel word
// The world is filled in bands of rows, so each band's colour and depth stay in the cache while
// every polygon over it is drawn.
constexpr int kBandRows = 16;
// A band's pixels are kept from frame to frame in tiles this many columns wide.
constexpr int kTileColumns = 64;
// Corners a polygon may have: a quad cut by the near plane has five.
constexpr int kMaxCorners = 8;
// Polygons up to this many runs of four pixels across are filled as small ones.
constexpr int kSmallGroups = 4;

struct ClipVertex {
    Vector4 clip;
    Vector2 uv;
};

struct ScreenVertex {
    float x, y, z;  // pixels, depth 0..1
    float invW;
    float uw, vw;  // uv over w, for perspective-correct texturing
};

inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// A colour channel as a byte, rounded.
inline uint32_t ToByte(float v) { return static_cast<uint32_t>(Clamp01(v) * 255.f + 0.5f); }

// A colour as a pixel word; nearly opaque colours get a full alpha byte, nearly clear ones none.
inline uint32_t ToWord(Color c) {
    const uint32_t a = c.a >= 0.999f ? 255u : (c.a <= 0.004f ? 0u : ToByte(c.a));
    return ToByte(c.r) | ToByte(c.g) << 8 | ToByte(c.b) << 16 | a << 24;
}

// Bytes over 255, so texels need no division per pixel.
const float* ByteToUnit() {
    static const auto table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<float>(i) / 255.f;
        return t;
    }();
    return table.data();
}

// The greyed look of one texel, alpha kept.
uint32_t GreyedTexel(uint32_t texel) {
    const float* unit = ByteToUnit();
    Color g = GreyedColor({unit[texel & 0xFF], unit[(texel >> 8) & 0xFF], unit[(texel >> 16) & 0xFF], 1.f});
    const uint32_t grey = ToByte(g.r);
    return grey | grey << 8 | grey << 16 | (texel & kOpaque);
}

inline uint32_t TexelWord(const Texture& t, int x, int y) {
    uint32_t w;
    std::memcpy(&w, t.rgba.data() + (static_cast<size_t>(y) * t.width + x) * 4, sizeof w);
    return w;
}

// The smallest integer not below v (v well within the int range).
inline int CeilToInt(double v) {
    const int i = static_cast<int>(v);
    return i + (static_cast<double>(i) < v ? 1 : 0);
}

// The largest integer not above v (v well within the int range).
inline int FloorToInt(double v) {
    const int i = static_cast<int>(v);
    return i - (static_cast<double>(i) > v ? 1 : 0);
}

// Keeps the part of a convex polygon in front of the near plane (z >= -w).
int ClipNear(const ClipVertex* in, int n, ClipVertex* out) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const ClipVertex& p = in[i];
        const ClipVertex& q = in[(i + 1) % n];
        float dp = p.clip.z + p.clip.w, dq = q.clip.z + q.clip.w;
        if (dp >= 0.f) out[m++] = p;
        if ((dp >= 0.f) != (dq >= 0.f)) {
            float t = dp / (dp - dq);
            out[m++] = {p.clip + (q.clip - p.clip) * t, p.uv + (q.uv - p.uv) * t};
        }
    }
    return m;
}

// True when all corners lie beyond one side of the view (or past its far plane), so nothing of
// the polygon can show.
bool OutsideTheView(const ClipVertex* v, int n) {
    bool right = true, left = true, top = true, bottom = true, far = true;
    for (int i = 0; i < n; ++i) {
        const Vector4& c = v[i].clip;
        right = right && c.x > c.w;
        left = left && c.x < -c.w;
        top = top && c.y > c.w;
        bottom = bottom && c.y < -c.w;
        far = far && c.z > c.w;
    }
    return right || left || top || bottom || far;
}

// Turns world geometry, as the renderers emit it, into screen polygons.
class WorldSink final : public GeometrySink {
public:
    WorldSink(const RenderView& view, int x0, int y0, int x1, int y1, TextureSource* textures, Rasterizer& stats,
              Rasterizer::Scratch& out)
        : _view(view), _textures(textures), _stats(stats), _out(out), _x0(x0), _y0(y0), _x1(x1), _y1(y1) {
        _viewProjection = view.projection * view.worldToCamera;
#if defined(__SSE2__)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) _matrix[r][c] = _mm_set1_ps(_viewProjection(r, c));
#endif
    }

    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c, Vector3 normal, const Surface& s) override {
        RasterPolygon paint;
        if (!Face(a.position, normal, s, 1, paint)) return;
        const ClipVertex v[3] = {Clip(a, s), Clip(b, s), Clip(c, s)};
        if (Draw(v, 3, paint)) ++_stats.trianglesDrawn;
    }

    // A quad's two triangles share their face: it is culled and lit once, and a flat one without
    // a texture is filled as one polygon.
    void Quad(const Vector3 corners[4], Vector3 normal, const Surface& s) override {
        RasterPolygon paint;
        if (!Face(corners[0], normal, s, 2, paint)) return;
        static constexpr Vector2 kUV[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        if (!paint.texture && Flat(corners)) {
#if defined(__SSE2__)
            // Most quads lie wholly in front of the near plane: all four corners go through at once.
            ScreenVertex sv[4];
            switch (ProjectQuad(corners, sv)) {
            case kOutside: return;
            case kInFront:
                Raster(sv, 4, paint);
                _stats.trianglesDrawn += 2;
                return;
            case kCut: break;
            }
#endif
            ClipVertex v[4];
            for (int i = 0; i < 4; ++i) v[i] = Clip({corners[i], {}}, s);
            if (Draw(v, 4, paint)) _stats.trianglesDrawn += 2;
            return;
        }
        ClipVertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = Clip({corners[i], kUV[i]}, s);
        // A texture's coordinates run linearly over each triangle, not over the quad.
        const ClipVertex first[3] = {v[0], v[1], v[2]}, second[3] = {v[0], v[2], v[3]};
        if (Draw(first, 3, paint)) ++_stats.trianglesDrawn;
        if (Draw(second, 3, paint)) ++_stats.trianglesDrawn;
    }

    // Only the world's x is left out of the screen's height, depth and w when the view-projection
    // has zeros there: the camera is tilted at most, never turned or rolled (the map's camera).
    bool LevelAlongWorldX() const override {
        return _viewProjection(1, 0) == 0.f && _viewProjection(2, 0) == 0.f && _viewProjection(3, 0) == 0.f;
    }

    float PixelsAcross(Vector3 at, float worldSize) const override {
        Vector2 p0, p1;
        if (!ProjectToScreen(_view, at, p0) || !ProjectToScreen(_view, at + _view.right * worldSize, p1)) return 1e9f;
        return Vector2::Distance(p0, p1);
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
        Raster(q, 4, FlatPaint(color));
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
        Raster(q, 4, FlatPaint(Color::Lerp(colorA, colorB, 0.5f)));
    }

private:
    // Points and lines face the camera, are not lit and leave the depth alone.
    static RasterPolygon FlatPaint(Color c) {
        RasterPolygon p;
        p.color = ToWord(c);
        p.translucent = (p.color >> 24) != 255;
        p.writeDepth = false;
        return p;
    }

    // Whether a quad's corners lie in one plane (to within rounding), so one depth plane fits it.
    static bool Flat(const Vector3 c[4]) {
        const Vector3 n = Vector3::Cross(c[1] - c[0], c[2] - c[0]), d = c[3] - c[0];
        const float off = Vector3::Dot(n, d);
        return off * off <= 1e-8f * Vector3::Dot(n, n) * Vector3::Dot(d, d);
    }

    // Culls a face turned away from the eye (or from the view direction for an orthographic
    // camera), else works out its paint: the surface colour under the light, and its sprite.
    bool Face(Vector3 corner, Vector3 normal, const Surface& s, int triangles, RasterPolygon& paint) {
        if (s.color.a <= 0.f) return false;
        Vector3 toEye = _view.orthographic ? -_view.forward : _view.position - corner;
        bool facing = Vector3::Dot(normal, toEye) > 0.f;
        if (!facing && !s.doubleSided) {
            _stats.trianglesCulled += triangles;
            return false;
        }
        float light = s.shaded ? Rasterizer::Shade(facing ? normal : -normal) : 1.f;
        paint.color = ToWord({s.color.r * light, s.color.g * light, s.color.b * light, s.color.a});
        paint.translucent = (paint.color >> 24) != 255;
        if (!s.sprite.empty() && _textures) {
            paint.texture = Sprite(s.sprite);
            if (paint.texture && (paint.texture->width <= 0 || paint.texture->height <= 0)) return false;  // nothing shows through
        }
        return true;
    }

    // Clips a polygon of clip-space corners to the near plane and queues what is left; false
    // when nothing of it can show.
    bool Draw(const ClipVertex* v, int n, const RasterPolygon& paint) {
        if (OutsideTheView(v, n)) return false;
        ClipVertex clipped[kMaxCorners];
        bool inFront = true;
        for (int i = 0; i < n; ++i) inFront = inFront && v[i].clip.z + v[i].clip.w >= 0.f;
        if (!inFront) {
            n = ClipNear(v, n, clipped);
            if (n < 3) return false;
            v = clipped;
        }
        ScreenVertex sv[kMaxCorners];
        for (int i = 0; i < n; ++i) sv[i] = ToScreen(v[i]);
        Raster(sv, n, paint);
        return true;
    }

#if defined(__SSE2__)
    enum QuadView { kOutside, kInFront, kCut };

    // Clip and ToScreen for the four corners of a quad side by side, with the same arithmetic in
    // the same order, so a corner lands exactly where a triangle's corner there would. Without
    // texture coordinates; a quad reaching behind the near plane is left to the clipping path.
    QuadView ProjectQuad(const Vector3 c[4], ScreenVertex out[4]) const {
        const __m128 x = _mm_set_ps(c[3].x, c[2].x, c[1].x, c[0].x), y = _mm_set_ps(c[3].y, c[2].y, c[1].y, c[0].y);
        const __m128 z = _mm_set_ps(c[3].z, c[2].z, c[1].z, c[0].z);
        auto row = [&](int r) {
            return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_matrix[r][0], x), _mm_mul_ps(_matrix[r][1], y)), _mm_mul_ps(_matrix[r][2], z)),
                              _matrix[r][3]);
        };
        const __m128 cx = row(0), cy = row(1), cz = row(2), cw = row(3);
        const __m128 minusW = _mm_sub_ps(_mm_setzero_ps(), cw);
        auto all = [](__m128 m) { return _mm_movemask_ps(m) == 0xF; };
        if (all(_mm_cmpgt_ps(cx, cw)) || all(_mm_cmplt_ps(cx, minusW)) || all(_mm_cmpgt_ps(cy, cw)) || all(_mm_cmplt_ps(cy, minusW)) ||
            all(_mm_cmpgt_ps(cz, cw))) {
            return kOutside;
        }
        if (!all(_mm_cmpge_ps(_mm_add_ps(cz, cw), _mm_setzero_ps()))) return kCut;
        const Rect& r = _view.pixelRect;
        const __m128 half = _mm_set1_ps(0.5f);
        const __m128 invW = _mm_div_ps(_mm_set1_ps(1.f), _mm_max_ps(cw, _mm_set1_ps(kNearW)));
        const __m128 sx = _mm_add_ps(_mm_set1_ps(r.x), _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(cx, invW), half), half), _mm_set1_ps(r.width)));
        const __m128 sy = _mm_add_ps(_mm_set1_ps(r.y), _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(cy, invW), half), half), _mm_set1_ps(r.height)));
        const __m128 sz = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(cz, invW), half), half);
        alignas(16) float px[4], py[4], pz[4], pw[4];
        _mm_store_ps(px, sx);
        _mm_store_ps(py, sy);
        _mm_store_ps(pz, sz);
        _mm_store_ps(pw, invW);
        for (int i = 0; i < 4; ++i) out[i] = {px[i], py[i], pz[i], pw[i], 0.f, 0.f};
        return kInFront;
    }
#endif

    // Sprites repeat from one triangle to the next, so the last one is kept.
    const Texture* Sprite(std::string_view path) {
        if (_lastTexture && path == _lastSprite) return _lastTexture;
        _lastTexture = _textures->Sprite(path);
        _lastSprite = path;
        return _lastTexture;
    }

    ClipVertex Clip(const Vertex& v, const Surface& s) const {
        Vector2 uv(v.uv.x * s.textureScaleOffset.x + s.textureScaleOffset.z, v.uv.y * s.textureScaleOffset.y + s.textureScaleOffset.w);
        const Matrix4x4& m = _viewProjection;
        const Vector3 p = v.position;
        return {{m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3), m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
                 m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3), m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3)},
                uv};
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

    // Sets up a convex screen polygon: its edges, the rows it spans and its planes. A pixel centre
    // exactly on an edge belongs to the polygon only if that is a left edge or a top edge, so
    // polygons sharing an edge neither leave a gap along it nor draw it twice: each edge's
    // crossing of a row is worked out from the edge alone, the same way for both.
    void Raster(const ScreenVertex* v, int n, const RasterPolygon& paint) {
        if (!paint.texture && (paint.color >> 24) == 0) return;  // clear
        // Twice the signed area; counter-clockwise (y up) is positive.
        float area = 0.f;
        float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y, minZ = v[0].z;
        for (int i = 0, k = n - 1; i < n; k = i++) {
            area += v[k].x * v[i].y - v[i].x * v[k].y;
            minX = std::min(minX, v[i].x);
            maxX = std::max(maxX, v[i].x);
            minY = std::min(minY, v[i].y);
            maxY = std::max(maxY, v[i].y);
            minZ = std::min(minZ, v[i].z);
        }
        if (!std::isfinite(area) || !std::isfinite(minX + maxX + minY + maxY) || std::fabs(area) < 1e-8f) return;
        if (maxY - 0.5f < _y0 - 1.f || minY - 0.5f > _y1 + 1.f || maxX - 0.5f < _x0 - 1.f || minX - 0.5f > _x1 + 1.f) return;

        RasterPolygon& t = _out.polygons.emplace_back(paint);
        if (!Setup(v, n, area < 0.f, minX, maxX, minY, maxY, t)) {
            const bool split = t.yEnd == kSplit;
            _out.polygons.pop_back();
            if (split) Split(v, n, paint);
            return;
        }
        // Depth is linear across it: only a polygon with a corner at the near plane can dip in
        // front of it at a pixel centre, by rounding.
        t.nearCheck = minZ < 1e-5f;
        t.xFirst = std::max(_x0, static_cast<int>(std::floor(minX)) - 1);
        t.xLast = std::min(_x1 - 1, static_cast<int>(std::ceil(maxX)) + 1);
        t.signature = Signature(t);
    }

    uint64_t Signature(const RasterPolygon& t) const {
        SignatureMix m;
        for (int i = 0; i < RasterPolygon::kSideEdges; ++i) {
            for (const RasterPolygon::Edge* e : {&t.left[i], &t.right[i]}) {
                m.Add(e->at);
                m.Add(e->slope);
                m.Add(e->row);
            }
        }
        m.Add(t.yStart);
        m.Add(t.yEnd);
        m.Add(t.groupX);
        m.Add(t.groups);
        m.Add(t.z.at);
        m.Add(t.z.dx);
        m.Add(t.z.dy);
        m.Add(static_cast<uint64_t>(t.color) | static_cast<uint64_t>(t.translucent) << 32 | static_cast<uint64_t>(t.writeDepth) << 33 |
              static_cast<uint64_t>(t.nearCheck) << 34);
        m.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t.texture)));
        if (t.texturePlanes >= 0) {
            const RasterTexturePlanes& planes = _out.texturePlanes[static_cast<size_t>(t.texturePlanes)];
            for (const RasterPlane* p : {&planes.invW, &planes.uw, &planes.vw}) {
                m.Add(p->at);
                m.Add(p->dx);
                m.Add(p->dy);
            }
        }
        return m.value;
    }

    static constexpr int kSplit = -2;  // Setup's answer for a polygon with too many edges on one side

    bool Setup(const ScreenVertex* v, int n, bool reversed, float minX, float maxX, float minY, float maxY, RasterPolygon& t) {
        // The corners counter-clockwise (y up): walked that way, the inside is left of each edge.
        // Worked on in locals, so that writing the polygon cannot be taken to change them.
        float xs[kMaxCorners], ys[kMaxCorners];
        for (int i = 0; i < n; ++i) {
            const ScreenVertex& c = v[reversed ? n - 1 - i : i];
            xs[i] = c.x;
            ys[i] = c.y;
        }
        RasterPolygon::Edge left[RasterPolygon::kSideEdges], right[RasterPolygon::kSideEdges];
        double topY = INFINITY, bottomY = -INFINITY;  // rows lie at or below a top edge, above a bottom edge
        int lefts = 0, rights = 0;
        const double rowLow = _y0 - 1.0, rowHigh = _y1 + 1.0;
        const int lastRow = std::max(_y0, _y1 - 1);
        for (int i = 0; i < n; ++i) {
            const int k = i + 1 == n ? 0 : i + 1;
            const float px = xs[i], py = ys[i], qx = xs[k], qy = ys[k];
            if (py == qy) {
                if (px == qx) continue;  // a repeated corner
                // Going left along a horizontal edge, the inside is below it: a top edge.
                if (qx < px) topY = std::min(topY, static_cast<double>(py));
                else bottomY = std::max(bottomY, static_cast<double>(py));
                continue;
            }
            // Going down, the inside is to the right: a left edge.
            const bool isLeft = qy < py;
            if ((isLeft ? lefts : rights) == RasterPolygon::kSideEdges) {
                t.yEnd = kSplit;
                return false;
            }
            // From the lower end: x at the centre of row y is lo.x + (y + 0.5 - lo.y) * slope, and
            // the first pixel centre at or right of it is the ceiling of that less a half. The row
            // it is measured from is the edge's first on the view.
            const double loX = isLeft ? qx : px, loY = isLeft ? qy : py, hiX = isLeft ? px : qx, hiY = isLeft ? py : qy;
            const double slope = (hiX - loX) / (hiY - loY);
            const int row = std::clamp(CeilToInt(std::clamp(loY - 0.5, rowLow, rowHigh)), _y0, lastRow);
            const RasterPolygon::Edge e{static_cast<float>(loX - 0.5 + (row + 0.5 - loY) * slope), static_cast<float>(slope), row};
            if (!std::isfinite(e.at + e.slope)) return false;
            if (isLeft) left[lefts++] = e;
            else right[rights++] = e;
        }
        if (lefts == 0 || rights == 0) return false;
        for (int i = 0; i < RasterPolygon::kSideEdges; ++i) {
            t.left[i] = left[std::min(i, lefts - 1)];
            t.right[i] = right[std::min(i, rights - 1)];
        }
        // Rows whose centres lie within the polygon's height, below a top edge, above a bottom one.
        const double lowest = std::max<double>(minY, bottomY), highest = std::min<double>(maxY, topY);
        t.yStart = std::max(_y0, CeilToInt(std::clamp(lowest - 0.5, _y0 - 1.0, _y1 + 1.0)));
        if (lowest == bottomY && t.yStart + 0.5 <= bottomY) ++t.yStart;
        t.yEnd = std::min(_y1 - 1, FloorToInt(std::clamp(highest - 0.5, _y0 - 1.0, _y1 + 1.0)));
        if (t.yStart > t.yEnd) return false;
        if (!t.texture && !t.translucent && t.writeDepth) {
            // A pixel of margin each side: a row's own ends are rounded on their own.
            const int first = CeilToInt(std::clamp(minX - 1.5, static_cast<double>(_x0), static_cast<double>(_x1 - 1)));
            const int last = CeilToInt(std::clamp(maxX + 0.5, static_cast<double>(_x0), static_cast<double>(_x1 - 1)));
            const int groups = (last - first + 4) / 4;
            if (groups <= kSmallGroups) {
                t.groupX = first;
                t.groups = std::max(groups, 1);
            }
        }

        // Depth and the perspective terms are linear over the screen; they are taken from the
        // largest triangle of the fan, the best conditioned.
        int best = 1;
        double bestArea = 0.0;
        const ScreenVertex& p0 = v[0];
        for (int i = 1; i + 1 < n; ++i) {
            double a = (static_cast<double>(v[i].x) - p0.x) * (static_cast<double>(v[i + 1].y) - p0.y) -
                       (static_cast<double>(v[i].y) - p0.y) * (static_cast<double>(v[i + 1].x) - p0.x);
            if (std::fabs(a) > bestArea) {
                bestArea = std::fabs(a);
                best = i;
            }
        }
        if (!(bestArea > 0.0)) return false;
        const ScreenVertex &p1 = v[best], &p2 = v[best + 1];
        const double e1x = static_cast<double>(p1.x) - p0.x, e1y = static_cast<double>(p1.y) - p0.y;
        const double e2x = static_cast<double>(p2.x) - p0.x, e2y = static_cast<double>(p2.y) - p0.y;
        const double perArea = 1.0 / (e1x * e2y - e1y * e2x);
        // Measured from the first corner, then moved to pixel centres from the origin.
        const double cx = 0.5 - p0.x, cy = 0.5 - p0.y;
        auto plane = [&](float f0, float f1, float f2) {
            const double d1 = static_cast<double>(f1) - f0, d2 = static_cast<double>(f2) - f0;
            const double dx = (d1 * e2y - d2 * e1y) * perArea, dy = (d2 * e1x - d1 * e2x) * perArea;
            return RasterPlane{f0 + dx * cx + dy * cy, dx, dy};
        };
        t.z = plane(p0.z, p1.z, p2.z);
        if (t.texture) {
            t.texturePlanes = static_cast<int>(_out.texturePlanes.size());
            _out.texturePlanes.push_back({plane(p0.invW, p1.invW, p2.invW), plane(p0.uw, p1.uw, p2.uw), plane(p0.vw, p1.vw, p2.vw)});
        }
        return true;
    }

    // A polygon with more edges on one side than a row is bounded by, filled as the triangles of
    // its fan.
    void Split(const ScreenVertex* v, int n, const RasterPolygon& paint) {
        for (int i = 1; i + 1 < n; ++i) {
            const ScreenVertex tri[3] = {v[0], v[i], v[i + 1]};
            Raster(tri, 3, paint);
        }
    }

    const RenderView& _view;
    TextureSource* _textures;
    Rasterizer& _stats;
    Rasterizer::Scratch& _out;
    Matrix4x4 _viewProjection;
#if defined(__SSE2__)
    __m128 _matrix[4][4];  // each element of the view-projection, in every lane
#endif
    int _x0, _y0, _x1, _y1;
    std::string _lastSprite;
    const Texture* _lastTexture = nullptr;
};

// Where one band of the world is being filled: the framebuffer's rows, and depths kept for the
// band alone (rows y0.., columns x0..x1-1 of the view), with how far each row has got.
struct Band {
    enum RowState : uint8_t {
        kUntouched,  // nothing drawn yet: its depths are not even cleared
        kStarted,    // depths valid; the background goes in last where nothing was drawn
        kCovered,    // depths valid, and nothing more to add (every pixel drawn, or no clear)
    };
    Framebuffer& fb;
    float* depth;
    uint8_t* states;
    int y0, x0, x1;
    const RasterTexturePlanes* texturePlanes;
    uint32_t background = 0;
    float* DepthAt(int x, int y) const { return depth + static_cast<size_t>(y - y0) * static_cast<size_t>(x1 - x0) + (x - x0); }
    uint8_t& State(int y) const { return states[y - y0]; }
    void StartRow(int y) const {
        spans::Fill(DepthAt(x0, y), x1 - x0, 1.f);
        State(y) = kStarted;
    }
    // What lies behind, in place before anything blends onto the row (or is drawn without
    // writing depth, which the background would later paint over): the background wherever
    // nothing is drawn yet. Rows nothing blends onto never pay for it.
    void Backdrop(int y) const {
        uint8_t& state = State(y);
        if (state == kCovered) return;
        uint32_t* row = fb.Pixels(y) + x0;
        if (state == kUntouched) {
            spans::Fill(row, x1 - x0, background);
            spans::Fill(DepthAt(x0, y), x1 - x0, 1.f);
        } else {
            spans::FillWhereFar(row, DepthAt(x0, y), x1 - x0, background);
        }
        state = kCovered;
    }
};

void TexturedSpan(uint32_t* row, float* depth, int count, float z0, float dz, const RasterPolygon& t,
                  const RasterTexturePlanes& planes, int x, int y) {
    auto start = [&](const RasterPlane& p) { return static_cast<float>(p.At(x, y)); };
    const float iw0 = start(planes.invW), diw = static_cast<float>(planes.invW.dx);
    const float uw0 = start(planes.uw), duw = static_cast<float>(planes.uw.dx);
    const float vw0 = start(planes.vw), dvw = static_cast<float>(planes.vw.dx);
    for (int i = 0; i < count; ++i) {
        const float fi = static_cast<float>(i);
        const float zi = z0 + dz * fi;
        if (!(zi < depth[i]) || zi < 0.f) continue;
        const float w = iw0 + diw * fi;
        const uint32_t texel = spans::Modulate(t.texture->Sample((uw0 + duw * fi) / w, (vw0 + dvw * fi) / w).Packed(), t.color);
        const uint32_t alpha = texel >> 24;
        if (!t.translucent) {
            if (alpha < 128) continue;  // cut-out sprites keep their shapes
            row[i] = texel | kOpaque;
            if (t.writeDepth) depth[i] = zi;
        } else if (alpha != 0) {
            row[i] = spans::BlendPixel(row[i], texel);
            if (t.writeDepth && alpha == 255) depth[i] = zi;
        }
    }
}

// The runs of four rows from y: first[k] and last[k] are the first and last pixel of row y + k
// (last < first when the row is empty), within the view.
void RowRuns(const RasterPolygon& t, int y, const Band& band, int first[4], int last[4]) {
#if defined(__SSE2__)
    const __m128 rows = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(y), _mm_set_epi32(3, 2, 1, 0)));
    auto at = [&](const RasterPolygon::Edge& e) {
        return _mm_add_ps(_mm_set1_ps(e.at), _mm_mul_ps(_mm_sub_ps(rows, _mm_set1_ps(static_cast<float>(e.row))), _mm_set1_ps(e.slope)));
    };
    const __m128 lo = _mm_set1_ps(static_cast<float>(band.x0)), hi = _mm_set1_ps(static_cast<float>(band.x1));
    // The ceiling of a value already within the view (so not negative).
    auto ceiling = [&](__m128 x) {
        x = _mm_min_ps(_mm_max_ps(x, lo), hi);
        const __m128i down = _mm_cvttps_epi32(x);
        return _mm_sub_epi32(down, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(down), x)));
    };
    const __m128i l = ceiling(_mm_max_ps(_mm_max_ps(at(t.left[0]), at(t.left[1])), at(t.left[2])));
    const __m128i r = ceiling(_mm_min_ps(_mm_min_ps(at(t.right[0]), at(t.right[1])), at(t.right[2])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(first), l);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last), _mm_sub_epi32(r, _mm_set1_epi32(1)));
#else
    for (int k = 0; k < 4; ++k) {
        auto at = [&](const RasterPolygon::Edge& e) { return e.at + static_cast<float>(y + k - e.row) * e.slope; };
        auto ceiling = [&](float x) {
            x = std::clamp(x, static_cast<float>(band.x0), static_cast<float>(band.x1));
            const int down = static_cast<int>(x);
            return down + (static_cast<float>(down) < x ? 1 : 0);
        };
        first[k] = ceiling(std::max({at(t.left[0]), at(t.left[1]), at(t.left[2])}));
        last[k] = ceiling(std::min({at(t.right[0]), at(t.right[1]), at(t.right[2])})) - 1;
    }
#endif
}

// The rows yFrom..yTo of a polygon.
void FillRows(const RasterPolygon& t, int yFrom, int yTo, const Band& band) {
    const float dz = static_cast<float>(t.z.dx);
    const bool opaqueFlat = !t.texture && !t.translucent && t.writeDepth;
    const bool needsBackdrop = t.translucent || !t.writeDepth;
    const spans::GroupFill groups(t.groups, dz, t.color, t.nearCheck);
    // A band filled over part of the view only (the rest kept from the last frame) takes a small
    // polygon's fixed runs only when they lie within its columns.
    const bool groupsFit = t.groups && t.groupX >= band.x0 && t.groupX + 4 * t.groups <= band.x1 + spans::kSlack;
    alignas(16) int firsts[4], lasts[4];
    for (int y = yFrom; y <= yTo; ++y) {
        const int k = (y - yFrom) & 3;
        if (k == 0) RowRuns(t, y, band, firsts, lasts);
        const int xs = firsts[k], xe = lasts[k];
        uint8_t& state = band.State(y);
        uint32_t* row = band.fb.Pixels(y);
        if (groupsFit) {
            if (state == Band::kUntouched) {
                if (xs > xe) continue;
                band.StartRow(y);
            }
            groups.Row(row + t.groupX, band.DepthAt(t.groupX, y), xs - t.groupX, xe - t.groupX, static_cast<float>(t.z.At(t.groupX, y)));
            continue;
        }
        if (xs > xe) continue;
        if (needsBackdrop) band.Backdrop(y);
        const int count = xe - xs + 1;
        float* depth = band.DepthAt(xs, y);
        const float z0 = static_cast<float>(t.z.At(xs, y));
        row += xs;
        if (state != Band::kCovered) {
            // A whole row of opaque geometry within the depth range leaves nothing for the
            // background; drawn first on its row, it needs no test.
            const float zEnd = z0 + dz * static_cast<float>(count - 1);
            const bool whole = opaqueFlat && count == band.x1 - band.x0 && std::min(z0, zEnd) >= 1e-6f && std::max(z0, zEnd) <= 0.99999f;
            if (state == Band::kUntouched) {
                if (whole) {
                    spans::Fill(row, count, t.color);
                    spans::DepthRamp(depth, count, z0, dz);
                    state = Band::kCovered;
                    continue;
                }
                band.StartRow(y);
            }
            if (whole) state = Band::kCovered;
        }
        if (t.texture) {
            TexturedSpan(row, depth, count, z0, dz, t, band.texturePlanes[t.texturePlanes], xs, y);
        } else if (!t.translucent) {
            spans::DepthTestedFill(row, depth, count, z0, dz, t.color, t.writeDepth, t.nearCheck);
        } else {
            spans::DepthTestedBlend(row, depth, count, z0, dz, t.color);
        }
    }
}

// Whether two keys of kept tiles (frame size, view rectangle, background) lay their tiles out the same.
bool SameTileGrid(const std::array<int, 7>& a, const std::array<int, 7>& b) { return std::equal(a.begin(), a.begin() + 6, b.begin()); }

// Fills the view's part of the framebuffer band by band, each polygon over a band in the order
// they came. Where a band holds only opaque geometry that writes depth, its rows are cleared
// only once something is drawn on them, and the background goes in last, only where nothing was
// drawn: most pixels are written once.
// Returns how many bands were copied back from the last frame.
int FillBands(Framebuffer& fb, Rasterizer::Scratch& s, const RenderView& view, int x0, int y0, int x1, int y1, bool keepDepth) {
    if (x0 >= x1 || y0 >= y1) return 0;
    int bandsReused = 0;
    const size_t bands = static_cast<size_t>((y1 - y0 + kBandRows - 1) / kBandRows);
    auto firstBand = [&](const RasterPolygon& t) { return static_cast<size_t>((t.yStart - y0) / kBandRows); };
    auto lastBand = [&](const RasterPolygon& t) { return static_cast<size_t>((t.yEnd - y0) / kBandRows); };
    s.bandStart.assign(bands + 1, 0);
    s.bandBlends.assign(bands, 0);
    for (const RasterPolygon& t : s.polygons) {
        const bool blends = t.translucent || !t.writeDepth;
        for (size_t b = firstBand(t); b <= lastBand(t); ++b) {
            ++s.bandStart[b + 1];
            s.bandBlends[b] |= blends;
        }
    }
    for (size_t b = 0; b < bands; ++b) s.bandStart[b + 1] += s.bandStart[b];
    s.bandCursor.assign(s.bandStart.begin(), s.bandStart.end() - 1);
    s.bandPolygons.resize(static_cast<size_t>(s.bandStart.back()));
    for (size_t i = 0; i < s.polygons.size(); ++i) {
        const RasterPolygon& t = s.polygons[i];
        for (size_t b = firstBand(t); b <= lastBand(t); ++b) s.bandPolygons[static_cast<size_t>(s.bandCursor[b]++)] = static_cast<int>(i);
    }

    const int width = x1 - x0;
    // Kept bands serve only the same frame, view rectangle and background, drawn fresh (not over
    // another view) and with no depths wanted afterwards.
    const std::array<int, 7> keptFor = {fb.width(), fb.height(), x0, y0, x1, y1, static_cast<int>(Color32::From(view.background).Packed())};
    const bool canKeep = view.clear && !keepDepth;
    const int tiles = (width + kTileColumns - 1) / kTileColumns;
    s.tileNow.resize(static_cast<size_t>(tiles));
    const bool sameGrid = SameTileGrid(keptFor, s.bandsKeptFor) && s.tileSignatures.size() == bands * static_cast<size_t>(tiles);
    if (canKeep && sameGrid && keptFor != s.bandsKeptFor) {
        // Only the background changed (a storm darkening the sky): every tile of the world is
        // filled again, but what is known of the UI over each still holds, so a tile hidden
        // under an unchanged opaque quad is still left as it stands.
        s.tileSignatures.assign(s.tileSignatures.size(), 0);
        s.tileKept.assign(s.tileKept.size(), 0);
        s.tileChanged.assign(s.tileChanged.size(), 0);
        s.bandsKeptFor = keptFor;
    } else if (!canKeep || !sameGrid) {
        s.tileSignatures.assign(bands * static_cast<size_t>(tiles), 0);
        s.tileOverdrawn.assign(bands * static_cast<size_t>(tiles), 1);
        s.uiSignatures.assign(bands * static_cast<size_t>(tiles), 0);
        s.tileFinished.assign(bands * static_cast<size_t>(tiles), 0);
        s.tileKept.assign(bands * static_cast<size_t>(tiles), 0);
        s.tileChanged.assign(bands * static_cast<size_t>(tiles), 0);
        s.bandPixels.resize(static_cast<size_t>(width) * static_cast<size_t>(y1 - y0));
        s.bandsKeptFor = keptFor;
    }
    // Only tiles kept on this same grid can be finished already.
    if (!canKeep || s.tileFinished.size() != s.tileSignatures.size()) s.tileFinished.assign(s.tileSignatures.size(), 0);
    // Tiles under an opaque UI quad are left unfilled only on the grid the UI was planned on.
    const bool occlude = canKeep && SameTileGrid(s.uiCoverFor, keptFor) && s.uiCover.size() == s.tileSignatures.size();
    s.tileStore.resize(static_cast<size_t>(tiles));
    s.bandDepth.resize(static_cast<size_t>(width) * kBandRows + spans::kSlack);
    s.rowStates.resize(kBandRows);
    const uint32_t background = Color32::From(view.background).Packed();
    Band band{fb, s.bandDepth.data(), s.rowStates.data(), y0, x0, x1, s.texturePlanes.data(), background};
    for (size_t b = 0; b < bands; ++b) {
        band.y0 = y0 + static_cast<int>(b) * kBandRows;
        const int bandEnd = std::min(y1, band.y0 + kBandRows);
        uint32_t* kept = s.bandPixels.data() + static_cast<size_t>(band.y0 - y0) * static_cast<size_t>(width);
        // Kept from the last frame, tile by tile: a tile whose polygons are all the same again is
        // copied back, and the band is filled only over the columns of the tiles that changed.
        band.x0 = x0;
        band.x1 = x1;
        uint64_t* keptTiles = nullptr;
        uint8_t* overdrawn = nullptr;
        uint8_t* finished = nullptr;
        uint8_t* keptPixels = nullptr;
        // The columns of tiles fill(fromTile, toTile) draws afresh.
        auto fill = [&](int fromTile, int toTile) {
            band.x0 = x0 + fromTile * kTileColumns;
            band.x1 = std::min(x1, x0 + (toTile + 1) * kTileColumns);
            const int bx0 = band.x0, bwidth = band.x1 - band.x0;
            for (int y = band.y0; y < bandEnd; ++y) {
                if (!view.clear) {
                    std::copy_n(fb.DepthRow(y) + bx0, bwidth, band.DepthAt(bx0, y));
                    band.State(y) = Band::kCovered;
                } else if (s.bandBlends[b] && keepDepth) {
                    // Blending needs what is behind in place first (without depths kept for
                    // later, each row gets it when the first blend reaches it: see Backdrop).
                    spans::Fill(fb.Pixels(y) + bx0, bwidth, background);
                    spans::Fill(band.DepthAt(bx0, y), bwidth, 1.f);
                    band.State(y) = Band::kCovered;
                } else if (keepDepth) {
                    band.StartRow(y);
                } else {
                    band.State(y) = Band::kUntouched;
                }
            }
            for (int i = s.bandStart[b]; i < s.bandStart[b + 1]; ++i) {
                const RasterPolygon& t = s.polygons[static_cast<size_t>(s.bandPolygons[static_cast<size_t>(i)])];
                if (t.xLast < band.x0 || t.xFirst >= band.x1) continue;
                FillRows(t, std::max(t.yStart, band.y0), std::min(t.yEnd, bandEnd - 1), band);
            }
            for (int y = band.y0; y < bandEnd; ++y) {
                if (band.State(y) == Band::kUntouched) spans::Fill(fb.Pixels(y) + bx0, bwidth, background);
                else if (band.State(y) == Band::kStarted) spans::FillWhereFar(fb.Pixels(y) + bx0, band.DepthAt(bx0, y), bwidth, background);
                if (keepDepth) std::copy_n(band.DepthAt(bx0, y), bwidth, fb.DepthRow(y) + bx0);
            }
            if (!canKeep) return;
            // The tiles to keep, in runs of neighbours.
            for (int tile = fromTile; tile <= toTile;) {
                if (!s.tileStore[static_cast<size_t>(tile)]) {
                    ++tile;
                    continue;
                }
                int last = tile;
                while (last < toTile && s.tileStore[static_cast<size_t>(last + 1)]) ++last;
                const int cx0 = tile * kTileColumns, cx1 = std::min(width, (last + 1) * kTileColumns);
                for (int y = band.y0; y < bandEnd; ++y) {
                    std::memcpy(kept + static_cast<size_t>(y - band.y0) * width + cx0, fb.Pixels(y) + x0 + cx0,
                                sizeof(uint32_t) * static_cast<size_t>(cx1 - cx0));
                }
                tile = last + 1;
            }
            std::fill(overdrawn + fromTile, overdrawn + toTile + 1, 0);
            std::fill(finished + fromTile, finished + toTile + 1, 0);
        };
        if (!canKeep) {
            fill(0, tiles - 1);
            continue;
        }
        uint64_t* now = s.tileNow.data();
        for (int tile = 0; tile < tiles; ++tile) now[tile] = Mixed(b * static_cast<size_t>(tiles) + static_cast<size_t>(tile), 0);
        for (int i = s.bandStart[b]; i < s.bandStart[b + 1]; ++i) {
            const RasterPolygon& t = s.polygons[static_cast<size_t>(s.bandPolygons[static_cast<size_t>(i)])];
            const int from = std::max(0, (t.xFirst - x0) / kTileColumns), to = std::min(tiles - 1, (t.xLast - x0) / kTileColumns);
            for (int tile = from; tile <= to; ++tile) now[tile] = Mixed(now[tile], t.signature);
        }
        const size_t bandTiles = b * static_cast<size_t>(tiles);
        keptTiles = s.tileSignatures.data() + bandTiles;
        overdrawn = s.tileOverdrawn.data() + bandTiles;
        finished = s.tileFinished.data() + bandTiles;
        keptPixels = s.tileKept.data() + bandTiles;
        uint8_t* changed = s.tileChanged.data() + bandTiles;
        const int* cover = occlude ? s.uiCover.data() + bandTiles : nullptr;
        // What a tile needs this frame: nothing (hidden under opaque UI, or left as it stands),
        // its kept pixels back, or a fill.
        auto needsFill = [&](int tile) {
            now[tile] |= 1;  // never 0, which means "nothing kept"
            if (cover && cover[tile] >= 0) return false;
            if (now[tile] != keptTiles[tile]) return true;
            // Unchanged but not kept: filled again, unless it is left finished.
            return !keptPixels[tile] && !finished[tile];
        };
        // Each run of tiles whose polygons changed is filled on its own; the tiles between runs
        // (what stood still between the people walking about) come back from the last frame.
        bool anyDirty = false;
        for (int tile = 0; tile < tiles;) {
            if (!needsFill(tile)) {
                if (cover && cover[tile] >= 0) {
                    // Nothing of the world shows: it is neither drawn nor kept.
                    now[tile] = 0;
                    keptPixels[tile] = 0;
                    changed[tile] = 0;
                } else {
                    // Under the same plain UI as last frame the framebuffer holds the finished tile.
                    if (keptPixels[tile] && overdrawn[tile] && !finished[tile]) {
                        overdrawn[tile] = 0;
                        const int cx0 = tile * kTileColumns, cx1 = std::min(width, (tile + 1) * kTileColumns);
                        for (int y = band.y0; y < bandEnd; ++y) {
                            std::memcpy(fb.Pixels(y) + x0 + cx0, kept + static_cast<size_t>(y - band.y0) * width + cx0,
                                        sizeof(uint32_t) * static_cast<size_t>(cx1 - cx0));
                        }
                    }
                    changed[tile] = 0;
                }
                ++tile;
                continue;
            }
            int last = tile;
            while (last + 1 < tiles && needsFill(last + 1)) ++last;
            for (int t = tile; t <= last; ++t) {
                // A tile that changed in the last frame too is likely to change again (rain, a
                // walker): copying it aside would be wasted. Once it holds still it is kept.
                const bool isNew = now[t] != keptTiles[t];
                const bool store = !(isNew && changed[t]);
                s.tileStore[static_cast<size_t>(t)] = store;
                keptPixels[t] = store;
                changed[t] = isNew;
            }
            fill(tile, last);
            anyDirty = true;
            tile = last + 1;
        }
        if (!anyDirty) ++bandsReused;
        std::copy(s.tileNow.begin(), s.tileNow.begin() + tiles, keptTiles);
    }
    return bandsReused;
}

// --- UI ----------------------------------------------------------------------------------------

// Where along one axis of an upright quad a pixel's centre falls: 0 at the quad's first corner,
// 1 at the opposite one.
struct Axis {
    float origin, inverseLength;
    float At(int pixel) const { return (static_cast<float>(pixel) + 0.5f - origin) * inverseLength; }
};

// The pixels 0..size-1 along an axis whose centres lie within [lo, hi] of the quad and inside the
// clip range [clipMin, clipMax). The range is solved for, then its ends are checked against the
// same tests a per-pixel walk would make, so rounding never moves an edge.
void CoveredPixels(const Axis& axis, float lo, float hi, bool clipped, float clipMin, float clipMax, int size, int& first, int& last) {
    auto inside = [&](int p) {
        const float t = axis.At(p), centre = static_cast<float>(p) + 0.5f;
        return p >= 0 && p < size && t >= lo && t <= hi && (!clipped || (centre >= clipMin && centre < clipMax));
    };
    double a = axis.origin + lo / static_cast<double>(axis.inverseLength);
    double b = axis.origin + hi / static_cast<double>(axis.inverseLength);
    if (a > b) std::swap(a, b);
    if (clipped) {
        a = std::max(a, static_cast<double>(clipMin));
        b = std::min(b, static_cast<double>(clipMax));
    }
    first = static_cast<int>(std::ceil(std::clamp(a - 0.5, -1.0, size + 1.0)));
    last = static_cast<int>(std::floor(std::clamp(b - 0.5, -1.0, size + 1.0)));
    first = std::max(first, 0);
    last = std::min(last, size - 1);
    while (first <= last && !inside(first)) ++first;
    while (first > 0 && inside(first - 1)) --first;
    while (last >= first && !inside(last)) --last;
    while (last + 1 < size && inside(last + 1)) ++last;
}

// Draws the UI's quads: upright ones (nearly all) in runs along each row, any other (rotated, or
// a world-space canvas seen at an angle) pixel by pixel through its projective map.
// The tiles the world's pixels were last kept in, as the UI sees them.
struct KeptTileGrid {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, tiles = 0;
    size_t size = 0;  // tiles in all: 0 when nothing is kept

    static KeptTileGrid Of(const Rasterizer::Scratch& s) {
        KeptTileGrid g{s.bandsKeptFor[2], s.bandsKeptFor[3], s.bandsKeptFor[4], s.bandsKeptFor[5], 0, 0};
        if (g.x1 <= g.x0 || g.y1 <= g.y0) return {};
        g.tiles = (g.x1 - g.x0 + kTileColumns - 1) / kTileColumns;
        const size_t bands = static_cast<size_t>((g.y1 - g.y0 + kBandRows - 1) / kBandRows);
        g.size = bands * static_cast<size_t>(g.tiles);
        if (g.size != s.tileSignatures.size() || g.size != s.tileOverdrawn.size()) return {};
        return g;
    }
    // The bands and tiles a quad may touch, with a pixel of margin (its edge pixels are rounded
    // on their own); false when it touches none.
    bool Under(const QuadDraw& q, int& band0, int& band1, int& tile0, int& tile1) const {
        if (size == 0) return false;
        float minX = q.corners[0].x, maxX = minX, minY = q.corners[0].y, maxY = minY;
        for (const Vector2& c : q.corners) {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        if (!(maxX >= static_cast<float>(x0) && minX < static_cast<float>(x1) && maxY >= static_cast<float>(y0) &&
              minY < static_cast<float>(y1))) {
            return false;
        }
        const int px0 = std::max(x0, static_cast<int>(std::floor(minX)) - 1), px1 = std::min(x1 - 1, static_cast<int>(std::ceil(maxX)) + 1);
        const int py0 = std::max(y0, static_cast<int>(std::floor(minY)) - 1), py1 = std::min(y1 - 1, static_cast<int>(std::ceil(maxY)) + 1);
        band0 = (py0 - y0) / kBandRows;
        band1 = (py1 - y0) / kBandRows;
        tile0 = (px0 - x0) / kTileColumns;
        tile1 = (px1 - x0) / kTileColumns;
        return true;
    }
    // The bands and tiles every pixel of which an upright quad of one opaque colour paints; false
    // when there are none. (A quad paints the pixels whose centres lie within it and its clip.)
    bool CoveredOpaquely(const QuadDraw& q, int& band0, int& band1, int& tile0, int& tile1) const {
        if (size == 0 || q.texture || q.fill || (ToWord(q.color) >> 24) != 255) return false;
        const Vector2* c = q.corners;
        constexpr float kSlack = 1e-3f;  // as QuadPainter::Draw tells an upright quad
        if (!(std::fabs(c[1].x - c[0].x) <= kSlack && std::fabs(c[2].x - c[3].x) <= kSlack && std::fabs(c[3].y - c[0].y) <= kSlack &&
              std::fabs(c[2].y - c[1].y) <= kSlack)) {
            return false;
        }
        // What lies inside the quad whichever way its corners run (a tile inside has its pixel
        // centres half a pixel from the quad's edges, more than any rounding of them).
        float minX = std::max(std::min(c[0].x, c[3].x), std::min(c[1].x, c[2].x));
        float maxX = std::min(std::max(c[0].x, c[3].x), std::max(c[1].x, c[2].x));
        float minY = std::max(std::min(c[0].y, c[1].y), std::min(c[3].y, c[2].y));
        float maxY = std::min(std::max(c[0].y, c[1].y), std::max(c[3].y, c[2].y));
        if (q.clipped) {
            minX = std::max(minX, q.clip.xMin());
            maxX = std::min(maxX, q.clip.xMax());
            minY = std::max(minY, q.clip.yMin());
            maxY = std::min(maxY, q.clip.yMax());
        }
        if (!(maxX - minX > 1.f && maxY - minY > 1.f)) return false;
        // The first and last tile and band lying wholly within [min, max].
        auto firstWithin = [](float lo, int origin, int cell) { return static_cast<int>(std::ceil((std::max(lo, static_cast<float>(origin)) - static_cast<float>(origin)) / static_cast<float>(cell))); };
        tile0 = firstWithin(minX, x0, kTileColumns);
        band0 = firstWithin(minY, y0, kBandRows);
        const int bands = static_cast<int>(size / static_cast<size_t>(tiles));
        // A cell ends at the next cell's start, or at the grid's edge for the last.
        auto lastWithin = [](float hi, int origin, int end, int cell, int cells) {
            if (hi >= static_cast<float>(end)) return cells - 1;
            return static_cast<int>(std::floor((hi - static_cast<float>(origin)) / static_cast<float>(cell))) - 1;
        };
        tile1 = lastWithin(maxX, x0, x1, kTileColumns, tiles);
        band1 = lastWithin(maxY, y0, y1, kBandRows, bands);
        return tile0 <= tile1 && band0 <= band1 && tile0 >= 0 && band0 >= 0;
    }
    // The finished-tile flags of row y, or null when the row lies outside the grid.
    template <class T>
    const T* Row(const T* flags, int y) const {
        if (!flags || size == 0 || y < y0 || y >= y1) return nullptr;
        return flags + static_cast<size_t>((y - y0) / kBandRows) * static_cast<size_t>(tiles);
    }
};

// Everything about a quad that decides its pixels, when it has no texture or fill.
uint64_t QuadLook(const QuadDraw& q) {
    SignatureMix m;
    for (const Vector2& c : q.corners) {
        m.Add(c.x);
        m.Add(c.y);
    }
    for (float f : {q.color.r, q.color.g, q.color.b, q.color.a, q.clip.x, q.clip.y, q.clip.width, q.clip.height}) m.Add(f);
    m.Add(static_cast<uint64_t>(q.clipped) | static_cast<uint64_t>(q.greyed) << 1);
    m.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(q.texture)));
    m.Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(q.fill)));
    return m.value;
}

class QuadPainter {
public:
    QuadPainter(Framebuffer& fb, Rasterizer::Scratch& scratch) : _fb(fb), _row(scratch.row), _columns(scratch.columns) {}
    // Pixels in tiles flagged in `finished` are left as they are, and so are those of tiles that
    // a later quad paints over opaquely (`cover`: the last such quad's number, -1 for none).
    void LeaveFinished(const KeptTileGrid& grid, const uint8_t* finished, const int* cover) {
        _grid = grid;
        _finished = grid.size > 0 ? finished : nullptr;
        _cover = grid.size > 0 ? cover : nullptr;
    }

    // The quad numbered `index` in the frame's drawing order.
    void Draw(const QuadDraw& q, int index) {
        if (q.color.a <= 0.004f) return;
        _q = &q;
        _index = index;
        _runsFor = {};
        _tint = ToWord(q.color);
        const Vector2* c = q.corners;
        const float width = c[3].x - c[0].x, height = c[1].y - c[0].y;
        constexpr float kSlack = 1e-3f;  // of a pixel
        const bool upright = std::fabs(c[1].x - c[0].x) <= kSlack && std::fabs(c[2].x - c[3].x) <= kSlack &&
                             std::fabs(c[3].y - c[0].y) <= kSlack && std::fabs(c[2].y - c[1].y) <= kSlack;
        if (upright && std::fabs(width) > kSlack && std::fabs(height) > kSlack) DrawUpright(width, height);
        else DrawProjective();
    }

private:
    // The source pixel of a texel under the quad's colour.
    uint32_t Shade(uint32_t texel) const {
        if (_q->greyed) texel = GreyedTexel(texel);
        return spans::Modulate(texel, _tint);
    }

    void DrawUpright(float width, float height) {
        const QuadDraw& q = *_q;
        const Axis across{q.corners[0].x, 1.f / width}, up{q.corners[0].y, 1.f / height};
        // What of the quad shows, along each axis: all of it, less the fill of a bar, less what the
        // texture does not reach (a sprite keeping its aspect).
        float u0 = 0.f, u1 = 1.f, v0 = 0.f, v1 = 1.f;
        bool radial = false;
        if (q.fill && q.fill->type == Image::Type::Filled && q.fill->fillAmount() < 1.f) {
            const float f = q.fill->fillAmount();
            if (f <= 0.f) return;
            const bool fromFar = q.fill->fillOrigin == 1;
            switch (q.fill->fillMethod) {
            case Image::FillMethod::Horizontal: (fromFar ? u0 : u1) = fromFar ? 1.f - f : f; break;
            case Image::FillMethod::Vertical: (fromFar ? v0 : v1) = fromFar ? 1.f - f : f; break;
            default: radial = true; break;
            }
        }
        if (q.texture) {
            u0 = std::max(u0, q.uvRect.x);
            u1 = std::min(u1, q.uvRect.z);
            v0 = std::max(v0, q.uvRect.y);
            v1 = std::min(v1, q.uvRect.w);
        }
        int x0, x1, y0, y1;
        CoveredPixels(across, u0, u1, q.clipped, q.clip.xMin(), q.clip.xMax(), _fb.width(), x0, x1);
        CoveredPixels(up, v0, v1, q.clipped, q.clip.yMin(), q.clip.yMax(), _fb.height(), y0, y1);
        if (x0 > x1 || y0 > y1) return;
        const int count = x1 - x0 + 1;

        const Texture* t = q.texture;
        float du = 1.f, dv = 1.f;
        if (t) {
            du = q.uvRect.z - q.uvRect.x;
            dv = q.uvRect.w - q.uvRect.y;
            // Every row reads the same texture columns.
            _columns.resize(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                const float tu = (across.At(x0 + i) - q.uvRect.x) / du;
                _columns[static_cast<size_t>(i)] = std::clamp(static_cast<int>(tu * static_cast<float>(t->width)), 0, t->width - 1);
            }
            _row.resize(static_cast<size_t>(count));
        }
        for (int y = y0; y <= y1; ++y) {
            uint32_t* dst = _fb.Pixels(y) + x0;
            int texRow = 0;
            if (t) {
                const float tv = (up.At(y) - q.uvRect.y) / dv;
                texRow = std::clamp(static_cast<int>((1.f - tv) * static_cast<float>(t->height)), 0, t->height - 1);
            }
            if (!radial) {
                RunUnfinished(dst, x0, 0, count, texRow, y);
                continue;
            }
            // A radial fill: the runs of the row its sweep covers.
            const float v = up.At(y);
            int start = -1;
            for (int i = 0; i <= count; ++i) {
                const bool covered = i < count && q.fill->FillCovers({across.At(x0 + i), v});
                if (covered && start < 0) start = i;
                if (!covered && start >= 0) {
                    RunUnfinished(dst, x0, start, i - start, texRow, y);
                    start = -1;
                }
            }
        }
    }

    // Whether the tile at `at` in a row of the grid is left as it is.
    bool Leave(const uint8_t* flags, const int* cover, int at) const {
        return (flags && flags[at]) || (cover && cover[at] > _index);
    }

    // Run, over the parts of the run (dst is pixel x0 of row y) outside the tiles left as they are.
    void RunUnfinished(uint32_t* dst, int x0, int from, int count, int texRow, int y) {
        const uint8_t* flags = _grid.Row(_finished, y);
        const int* cover = _grid.Row(_cover, y);
        if (!flags && !cover) return Run(dst, from, count, texRow);
        // The rows of a band share their tiles' flags: the runs are worked out once for them.
        const RunsKey key{flags, cover, x0, from, count};
        if (!(key == _runsFor)) {
            _runsFor = key;
            _runs.clear();
            const int end = from + count;
            int i = from;
            while (i < end) {
                const int x = x0 + i;
                if (x < _grid.x0 || x >= _grid.x1) {
                    const int stop = x < _grid.x0 ? std::min(end, _grid.x0 - x0) : end;
                    _runs.push_back({i, stop});
                    i = stop;
                    continue;
                }
                // Unfinished tiles next to each other are one run.
                int tile = (x - _grid.x0) / kTileColumns;
                const bool leave = Leave(flags, cover, tile);
                while (tile + 1 < _grid.tiles && Leave(flags, cover, tile + 1) == leave && _grid.x0 + (tile + 1) * kTileColumns - x0 < end) ++tile;
                const int stop = std::min(end, std::min(_grid.x1, _grid.x0 + (tile + 1) * kTileColumns) - x0);
                if (!leave) _runs.push_back({i, stop});
                i = stop;
            }
        }
        for (const auto& [start, stop] : _runs) Run(dst, start, stop - start, texRow);
    }

    // Pixels [from, from + count) of a row of the upright quad.
    void Run(uint32_t* dst, int from, int count, int texRow) {
        if (!_q->texture) return spans::BlendSolid(dst + from, count, _tint);
        const Texture& t = *_q->texture;
        const int* columns = _columns.data() + from;
        // A texture drawn at its own size, untinted (a label: its colour is in its image), blends
        // straight from its rows.
        if (_tint == 0xFFFFFFFFu && !_q->greyed && count > 0 && columns[count - 1] - columns[0] == count - 1) {
            const uint32_t* texels = reinterpret_cast<const uint32_t*>(t.rgba.data()) + static_cast<size_t>(texRow) * t.width + columns[0];
            return spans::BlendRow(dst + from, texels, count);
        }
        uint32_t* src = _row.data() + from;
        for (int i = 0; i < count; ++i) src[i] = TexelWord(t, columns[i], texRow);
        if (_q->greyed) {
            for (int i = 0; i < count; ++i) src[i] = GreyedTexel(src[i]);
        }
        spans::ModulateRow(src, count, _tint);
        spans::BlendRow(dst + from, src, count);
    }

    void DrawProjective() {
        const QuadDraw& q = *_q;
        QuadMap map;
        if (!map.Init(q.corners)) return;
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
        int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(_fb.width() - 1, static_cast<int>(std::ceil(maxX)));
        int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(_fb.height() - 1, static_cast<int>(std::ceil(maxY)));
        const float du = q.uvRect.z - q.uvRect.x, dv = q.uvRect.w - q.uvRect.y;
        for (int y = y0; y <= y1; ++y) {
            uint32_t* row = _fb.Pixels(y);
            const uint8_t* flags = _grid.Row(_finished, y);
            const int* cover = _grid.Row(_cover, y);
            float py = static_cast<float>(y) + 0.5f;
            for (int x = x0; x <= x1; ++x) {
                if ((flags || cover) && x >= _grid.x0 && x < _grid.x1 && Leave(flags, cover, (x - _grid.x0) / kTileColumns)) continue;
                Vector2 p(static_cast<float>(x) + 0.5f, py), uv;
                if (q.clipped && !q.clip.Contains(p)) continue;
                if (!map.ToUV(p, uv)) continue;
                if (q.fill && !q.fill->FillCovers(uv)) continue;
                uint32_t src = _tint;
                if (q.texture) {
                    float tu = (uv.x - q.uvRect.x) / du, tv = (uv.y - q.uvRect.y) / dv;
                    if (tu < 0.f || tu > 1.f || tv < 0.f || tv > 1.f) continue;
                    src = Shade(q.texture->Sample(tu, tv).Packed());
                }
                const uint32_t a = src >> 24;
                if (a == 255) row[x] = src;
                else if (a != 0) row[x] = spans::BlendPixel(row[x], src);
            }
        }
    }

    Framebuffer& _fb;
    std::vector<uint32_t>& _row;
    std::vector<int>& _columns;
    const QuadDraw* _q = nullptr;
    uint32_t _tint = 0;
    KeptTileGrid _grid;
    const uint8_t* _finished = nullptr;
    const int* _cover = nullptr;
    int _index = 0;
    // The runs of the last row RunUnfinished drew, and what they were worked out for.
    struct RunsKey {
        const uint8_t* flags = nullptr;
        const int* cover = nullptr;
        int x0 = 0, from = 0, count = -1;
        bool operator==(const RunsKey&) const = default;
    };
    RunsKey _runsFor;
    std::vector<std::pair<int, int>> _runs;
};

// False when nothing of the image shows.
bool ImageQuad(const UIDrawItem& item, const Image& image, TextureSource* textures, QuadDraw& q) {
    std::copy(item.corners, item.corners + 4, q.corners);
    Color c = image.color() * image.tint();
    c.a *= item.alpha;
    q.greyed = image.greyed();
    q.color = q.greyed ? GreyedColor(c) : c;
    // Asked at the size it covers on the screen, so a picture drawn per size stays sharp.
    const float across = std::max((item.corners[3] - item.corners[0]).magnitude(), (item.corners[1] - item.corners[0]).magnitude());
    const int pixelSize = static_cast<int>(std::ceil(std::min(across, 8192.f)));
    q.texture = image.sprite().empty() || !textures ? nullptr : textures->SpriteAtSize(image.sprite(), pixelSize);
    if (q.texture && (q.texture->width <= 0 || q.texture->height <= 0)) return false;
    q.fill = image.type == Image::Type::Filled ? &image : nullptr;
    q.clipped = item.clipped;
    q.clip = item.clip;
    if (q.texture && image.preserveAspect) {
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
    return true;
}

bool TextQuad(const UIDrawItem& item, const Text& text, TextureSource* textures, QuadDraw& q) {
    if (!textures) return false;
    Vector2 offset;
    const Texture* image = textures->TextImage(text, item.pixelsPerUnit, offset);
    if (!image || image->width == 0 || image->height == 0) return false;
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
    return true;
}

// What GetComponentsInChildrenOfKind gives for renderers, without casting the components that are
// not renderers (a world object's colliders, views and agents, most of what it holds): a cast that
// fails compares type names all the way up the class tree. Only renderers carry the renderer kind,
// so one that does is a RenderComponent. `scratch` holds an object's components for a moment.
void CollectSceneRenderers(const GameObject& o, std::vector<RenderComponent*>& out, std::vector<Component*>& scratch) {
    if (!(o.treeKinds() & kKindRenderer) || !o.activeInHierarchy()) return;
    if (o.ownKinds() & kKindRenderer) {
        scratch.clear();
        o.GetComponents<Component>(scratch);   // those not being destroyed, in order
        for (Component* c : scratch) {
            if (c->ComponentKinds() & kKindRenderer) out.push_back(static_cast<RenderComponent*>(c));
        }
    }
    for (size_t i = 0; i < o.childCount(); ++i) {
        const GameObject* child = o.GetChild(i);
        if (!child->IsDestroyPending()) CollectSceneRenderers(*child, out, scratch);
    }
}

} // namespace

float Rasterizer::Shade(Vector3 normal) {
    static const Vector3 towardsLight = kTowardsLight.normalized();
    float d = Vector3::Dot(normal.normalized(), towardsLight);
    return kAmbient + (1.f - kAmbient) * std::max(0.f, d);
}

bool ProjectToScreen(const RenderView& view, Vector3 world, Vector2& screen) {
    Vector4 c = view.projection * (view.worldToCamera * Vector4(world, 1.f));
    if (c.w < kNearW) return false;
    screen = {view.pixelRect.x + (c.x / c.w * 0.5f + 0.5f) * view.pixelRect.width,
              view.pixelRect.y + (c.y / c.w * 0.5f + 0.5f) * view.pixelRect.height};
    return true;
}

Rasterizer::Rasterizer(Framebuffer& target) : _fb(target), _scratch(std::make_unique<Scratch>()) {}

Rasterizer::~Rasterizer() = default;

void Rasterizer::DrawWorld(const Scene& scene, const RenderView& view, TextureSource* textures) {
    trianglesDrawn = 0;
    trianglesCulled = 0;
    renderersCulled = 0;
    renderersReused = 0;
    // Only the camera's part of the framebuffer.
    const Rect& r = view.pixelRect;
    const int x0 = std::max(0, static_cast<int>(std::floor(r.xMin()))), y0 = std::max(0, static_cast<int>(std::floor(r.yMin())));
    const int x1 = std::min(_fb.width(), static_cast<int>(std::ceil(r.xMax()))), y1 = std::min(_fb.height(), static_cast<int>(std::ceil(r.yMax())));
    _scratch->polygons.clear();
    _scratch->texturePlanes.clear();
    WorldSink sink(view, x0, y0, x1, y1, textures, *this, *_scratch);
    // What FindAll would give, into a list kept between frames.
    std::vector<RenderComponent*>& renderers = _scratch->renderers;
    renderers.clear();
    std::vector<Component*> components;
    for (size_t i = 0; i < scene.rootCount(); ++i) {
        const GameObject* root = scene.GetRoot(i);
        if (!root->IsDestroyPending()) CollectSceneRenderers(*root, renderers, components);
    }
    // The view's six planes in world space (inside: a.x*x + a.y*y + a.z*z + a.w >= 0), from the rows of
    // its clip matrix, for passing over renderers that lie wholly outside.
    const Matrix4x4 clip = view.projection * view.worldToCamera;
    Vector4 planes[6];
    for (int i = 0; i < 3; ++i) {
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? 1.f : -1.f;
            Vector4 p(clip(3, 0) + sign * clip(i, 0), clip(3, 1) + sign * clip(i, 1), clip(3, 2) + sign * clip(i, 2),
                      clip(3, 3) + sign * clip(i, 3));
            const float length = Vector3(p.x, p.y, p.z).magnitude();
            planes[2 * i + side] = length > 0.f ? p * (1.f / length) : Vector4(0, 0, 0, 1);
        }
    }
    auto outside = [&](const RenderComponent& rc) {
        Vector3 c;
        float radius;
        if (!rc.WorldBounds(c, radius)) return false;
        for (const Vector4& p : planes) {
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return true;
        }
        return false;
    };
    // A still camera over a still object gives the same polygons frame after frame: a renderer that
    // can stamp what its geometry depends on reuses them while stamp and view stay the same.
    Scratch& s = *_scratch;
    std::array<float, 34> viewNow = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1),
                                     r.x, r.y, r.width, r.height, view.orthographic ? 1.f : 0.f, view.position.x, view.position.y,
                                     view.position.z, view.forward.x, view.forward.y, view.forward.z, view.right.x, view.right.y,
                                     view.right.z};
    std::memcpy(viewNow.data() + 18, clip.m, sizeof clip.m);
    if (std::memcmp(viewNow.data(), s.view.data(), sizeof viewNow) != 0) {
        s.stamped.clear();
        s.view = viewNow;
    }
    ++s.frame;
    for (RenderComponent* rc : renderers) {
        if (!rc->isVisible()) continue;
        const int layer = rc->gameObject().layer();
        if (layer >= 0 && layer < 32 && !((static_cast<unsigned>(view.cullingMask) >> layer) & 1u)) continue;
        if (outside(*rc)) {
            ++renderersCulled;
            continue;
        }
        GeometryStamp stamp;
        if (!rc->Stamp(stamp)) {
            rc->EmitGeometry(sink);
            continue;
        }
        StampedGeometry& kept = s.stamped[rc];
        kept.frame = s.frame;
        if (kept.valid && kept.stamp == stamp) {
            s.polygons.insert(s.polygons.end(), kept.polygons.begin(), kept.polygons.end());
            trianglesDrawn += kept.drawn;
            trianglesCulled += kept.culled;
            ++renderersReused;
            continue;
        }
        const size_t firstPolygon = s.polygons.size(), planes = s.texturePlanes.size();
        const int drawn = trianglesDrawn, culled = trianglesCulled;
        rc->EmitGeometry(sink);
        // Textured polygons point into this frame's perspective terms: those are not kept.
        kept.valid = s.texturePlanes.size() == planes;
        kept.stamp = stamp;
        kept.polygons.assign(s.polygons.begin() + static_cast<std::ptrdiff_t>(firstPolygon), s.polygons.end());
        kept.drawn = trianglesDrawn - drawn;
        kept.culled = trianglesCulled - culled;
    }
    // What went unused for a second (destroyed, hidden, moved off the view) is let go.
    if (s.frame % 64 == 0) std::erase_if(s.stamped, [&](const auto& kv) { return s.frame - kv.second.frame > 64; });
    polygonsQueued = static_cast<int>(s.polygons.size());
    bandsReused = FillBands(_fb, *_scratch, view, x0, y0, x1, y1, keepDepth);
}

void Rasterizer::ForgetKeptWorld() {
    Scratch& s = *_scratch;
    s.tileSignatures.assign(s.tileSignatures.size(), 0);
    s.uiSignatures.assign(s.uiSignatures.size(), 0);
    s.tileFinished.assign(s.tileFinished.size(), 0);
}

void Rasterizer::PlanUI(const std::vector<UIDrawItem>& items, TextureSource* textures) {
    Scratch& s = *_scratch;
    s.uiQuads.clear();
    for (const UIDrawItem& item : items) {
        if (item.alpha <= 0.f) continue;
        QuadDraw q;
        bool shown = false;
        switch (item.graphic->drawnAs()) {
        case Graphic::Drawn::Image: shown = ImageQuad(item, static_cast<const Image&>(*item.graphic), textures, q); break;
        case Graphic::Drawn::Text: shown = TextQuad(item, static_cast<const Text&>(*item.graphic), textures, q); break;
        case Graphic::Drawn::Nothing: break;
        }
        if (shown) s.uiQuads.push_back(q);
    }
    // A tile's UI is known by the looks of the quads over it, in their order. Only plain colours
    // are compared: a texture's pixels may change under the same pointer.
    const KeptTileGrid grid = KeptTileGrid::Of(s);
    s.tileFinished.assign(grid.size, 0);
    s.uiCover.assign(grid.size, -1);
    s.uiCoverFor = s.bandsKeptFor;
    for (size_t i = 0; i < s.uiQuads.size(); ++i) {
        int band0, band1, tile0, tile1;
        if (grid.CoveredOpaquely(s.uiQuads[i], band0, band1, tile0, tile1)) {
            for (int b = band0; b <= band1; ++b) {
                std::fill_n(s.uiCover.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(b) * static_cast<size_t>(grid.tiles) + static_cast<size_t>(tile0)),
                            tile1 - tile0 + 1, static_cast<int>(i));
            }
        }
    }
    if (grid.size == 0 || s.uiSignatures.size() != grid.size) return;
    s.uiNow.assign(grid.size, 1);
    s.uiPlain.assign(grid.size, 1);
    for (size_t i = 0; i < s.uiQuads.size(); ++i) {
        const QuadDraw& q = s.uiQuads[i];
        int band0, band1, tile0, tile1;
        if (!grid.Under(q, band0, band1, tile0, tile1)) continue;
        const uint64_t look = QuadLook(q);
        const bool plain = !q.texture && !q.fill;
        for (int b = band0; b <= band1; ++b) {
            for (int tile = tile0; tile <= tile1; ++tile) {
                const size_t at = static_cast<size_t>(b) * static_cast<size_t>(grid.tiles) + static_cast<size_t>(tile);
                // What an opaque quad paints over cannot show, so it is no part of the tile's look.
                if (s.uiCover[at] > static_cast<int>(i)) continue;
                s.uiNow[at] = Mixed(s.uiNow[at], look) | 1;  // never 0, which means "not known"
                if (!plain) s.uiPlain[at] = 0;
            }
        }
    }
    for (size_t at = 0; at < grid.size; ++at) {
        s.tileFinished[at] = s.uiPlain[at] && s.uiSignatures[at] != 0 && s.uiNow[at] == s.uiSignatures[at];
    }
    s.uiSignatures.swap(s.uiNow);
}

void Rasterizer::DrawPlannedUI() {
    Scratch& s = *_scratch;
    const KeptTileGrid grid = KeptTileGrid::Of(s);
    QuadPainter painter(_fb, s);
    const bool covered = SameTileGrid(s.uiCoverFor, s.bandsKeptFor) && s.uiCover.size() == grid.size;
    painter.LeaveFinished(grid, s.tileFinished.size() == grid.size ? s.tileFinished.data() : nullptr, covered ? s.uiCover.data() : nullptr);
    for (size_t i = 0; i < s.uiQuads.size(); ++i) {
        const QuadDraw& q = s.uiQuads[i];
        // What the UI covers no longer shows the world: those tiles get their world pixels back
        // first the next time they are kept (unless they are left finished then).
        int band0, band1, tile0, tile1;
        if (grid.Under(q, band0, band1, tile0, tile1)) {
            for (int b = band0; b <= band1; ++b) {
                for (int tile = tile0; tile <= tile1; ++tile) {
                    s.tileOverdrawn[static_cast<size_t>(b) * static_cast<size_t>(grid.tiles) + static_cast<size_t>(tile)] = 1;
                }
            }
        }
        painter.Draw(q, static_cast<int>(i));
    }
    tilesFinished = static_cast<int>(std::count(s.tileFinished.begin(), s.tileFinished.end(), uint8_t{1}));
    // Used up: UI drawn without a plan paints every tile, and a world drawn without one fills them.
    std::fill(s.tileFinished.begin(), s.tileFinished.end(), 0);
    s.uiCover.clear();
}

void Rasterizer::DrawUI(const std::vector<UIDrawItem>& items, TextureSource* textures) {
    PlanUI(items, textures);
    // Planned after the world was drawn: whatever it left is painted over everywhere.
    std::fill(_scratch->tileFinished.begin(), _scratch->tileFinished.end(), 0);
    DrawPlannedUI();
}

} // namespace engine
