#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {
class AssetBundle;
class Camera;
class GameObject;
class RectTransform;
class TemplateAsset;
class Transform;
} // namespace engine

namespace game {

// Small, repeated jobs on scene objects: copies under a parent, hierarchy paths, grid keys of
// positions, the template inside a downloaded bundle, the random layout of the generated camp's
// objects and screen rectangles of UI elements.
class SceneObjectHelper {
public:
    // copies and paths
    // A copy of the template under `parent` (a root when none) that keeps the template's pose as
    // its world pose; then, when asked, local position (0, 0, 0) and local scale (1, 1, 1).
    // Null (logged) when there is no template.
    static engine::GameObject* Instantiate(const std::shared_ptr<const engine::TemplateAsset>& tpl,
                                           engine::Transform* parent, bool zeroPos = false, bool oneScale = false);
    // The same for a live object (with everything under it).
    static engine::GameObject* Instantiate(const engine::GameObject& original, engine::Transform* parent,
                                           bool zeroPos = false, bool oneScale = false);
    // The names from the root down to the object, joined by "/".
    static std::string GetSceneObjectPath(const engine::Transform& transform);
    // (x * 10, z * 10), each truncated toward zero: the key of a position in tenths of a unit.
    static engine::Vector2Int ToIntPos(engine::Vector3 pos);
    // A bundle's first asset as a template: null for no bundle, and (logged) for a bundle that
    // is empty or whose first asset is not an object template.
    static std::shared_ptr<const engine::TemplateAsset> ExtractTemplateFromAssetBundle(
        const std::shared_ptr<const engine::AssetBundle>& bundle);
    // A template is already what the callers want.
    static std::shared_ptr<const engine::TemplateAsset> ExtractTemplateFromAssetBundle(
        std::shared_ptr<const engine::TemplateAsset> tpl) {
        return tpl;
    }

    // scattering points over a rectangle of the ground (x, z in the rect's x, y; y = 0)
    // Big objects: `count` points 5 units apart, mostly grown next to points already placed.
    static std::vector<engine::Vector3> GeneratePoissonStylePositions2(engine::Rect rect, int count,
                                                                       engine::Random& random = engine::Random::Shared());
    // Small objects in groups: a free centre, then groupCountMin..groupCountMax members around it
    // at deltaRadiusInGroup, 72 degrees apart; exactly `count` points, centres and members
    // interleaved group by group.
    static std::vector<engine::Vector3> GeneratePoissonStylePositions(
        engine::Rect rect, int count, float groupRadius, float deltaRadiusInGroup, int groupCountMin, int groupCountMax,
        engine::Random& random = engine::Random::Shared());
    // A random point objRadius/2 inside the rect and 2 * objRadius from every existing point; after
    // maxCountIterations draws, the last one even if it is too close.
    static engine::Vector3 GenerateNewFreePoint(engine::Rect rect, float objRadius,
                                                const std::vector<engine::Vector3>& existsObjects,
                                                int maxCountIterations,
                                                engine::Random& random = engine::Random::Shared());
    // A point 2 * objRadius from `p` in one of 36 directions (from a random start angle, 10
    // degrees apart) that keeps objRadius/2 inside the rect and 2 * objRadius from every existing
    // point. False, with `ret` (0, 0, 0), when no direction fits. maxCountIterations is unused.
    static bool GenerateNewPointFromSourcePoint(engine::Vector3 p, engine::Vector3& ret, engine::Rect rect,
                                                float objRadius, const std::vector<engine::Vector3>& existsObjects,
                                                int maxCountIterations,
                                                engine::Random& random = engine::Random::Shared());

    // screen rectangles of UI elements
    // x and y of the element's bottom-left world corner, width and height to its top-right one.
    static engine::Rect GetWorldScreenCoordinates(const engine::RectTransform& uiElement);
    static engine::Rect GeWorldCoordinates(const engine::RectTransform& uiElement) {
        return GetWorldScreenCoordinates(uiElement);
    }
    // Those two corners (at depth 0) projected by the camera (the main camera when none), each
    // value truncated; empty without any camera.
    static engine::RectInt GetScreenCoordinates(const engine::RectTransform& uiElement,
                                                const engine::Camera* camera = nullptr);
    // Whether either projected corner lies on the screen, edges included (false without a camera).
    static bool PointInScreenView(const engine::RectTransform& uiElement);
    // Local scale (s, s, 1), s the smaller of maxW / width and maxH / height of the element.
    static void SetScaleForMaxWH(engine::RectTransform& uiElement, float maxW, float maxH);
    // Moves the object so that its world x is `x`.
    static void SetXForTransform(engine::Transform& transform, float x);

    // The radius of the big objects' scattering.
    static constexpr float kBigObjectRadius = 2.5f;
    // Draws the scatterers make for one point before they take what they have.
    static constexpr int kMaxDraws = 50;
};

} // namespace game
