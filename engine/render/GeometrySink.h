#pragma once
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

// What the placeholder-art renderers hand to the rasteriser, in world space.
class GeometrySink {
public:
    struct Vertex {
        Vector3 position;
        Vector2 uv;  // 0..1, v up
    };
    struct Surface {
        Color color = Color::white();
        std::string_view sprite;   // a texture by resource path; empty for flat colour
        bool doubleSided = false;  // drawn from behind too (quads, sprites, tiles)
        bool shaded = true;        // lit by the scene light (sprites and tiles are not)
        Vector4 textureScaleOffset{1, 1, 0, 0};
    };

    virtual ~GeometrySink() = default;
    // One flat face; `normal` is its outward world normal (it decides culling and shading).
    virtual void Triangle(const Vertex& a, const Vertex& b, const Vertex& c, Vector3 normal, const Surface& surface) = 0;
    // A square dot `worldSize` across, facing the camera (particles).
    virtual void Point(Vector3 position, float worldSize, Color color) = 0;
    // A band from a to b, `width` world units wide, facing the camera.
    virtual void Line(Vector3 a, Vector3 b, float widthA, float widthB, Color colorA, Color colorB) = 0;

    // A quad from four corners in order around it (bottom left, top left, top right, bottom right):
    // the triangles (0, 1, 2) and (0, 2, 3), uv 0..1 from the first corner.
    virtual void Quad(const Vector3 corners[4], Vector3 normal, const Surface& surface);

    // Whether points that differ only in their world x land on the screen at exactly the same
    // height and depth (a camera tilted at most, never turned or rolled). A row of flat quads along
    // x, side by side in one colour, then fills the same pixels as one quad over the whole row: its
    // level edges and its depth are the same in both, its ends are the first and last quads' own
    // edges, and a pixel centre on an edge between two quads went to one of them. A sink that does
    // not draw to pixels says no.
    virtual bool LevelAlongWorldX() const { return false; }

    // About how many pixels across `worldSize` at `at` comes out, so a curved shape far away can
    // be emitted with fewer faces; a sink that does not draw to pixels says "very many".
    virtual float PixelsAcross(Vector3 /*at*/, float /*worldSize*/) const { return 1e9f; }
};

} // namespace engine
