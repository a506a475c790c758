/*
 * Gathers stateless helpers for copying scene objects, scattering positions over a ground
 * rectangle and measuring UI elements on the screen. Both copy functions place the copy first,
 * then correct its local scale so that the parent does not change its world size, and last apply
 * the zero position or unit scale the caller asked for. The scatter functions build on a shared
 * free-point search and take their random source from the caller. In them a Rect lies on the
 * ground: its x is world x, its y is world z, and the resulting points have height 0. The screen
 * functions all start from an element's world corners.
 */
#include "core/SceneObjectHelper.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/camera/Camera.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

namespace game {
namespace {

using engine::Vector3;

// Local scale under `parent` that keeps a world scale.
Vector3 LocalScaleKeepingWorld(Vector3 worldScale, const engine::Transform& parent) {
    // A world scale of 2 under a parent scaled 4 becomes a local scale of 0.5. Where the parent's
    // scale on an axis is practically zero the value is kept as it is, since dividing would give a
    // huge or infinite scale.
    Vector3 p = parent.lossyScale();
    auto div = [](float a, float b) { return std::fabs(b) < 1e-8f ? a : a / b; };
    return {div(worldScale.x, p.x), div(worldScale.y, p.y), div(worldScale.z, p.z)};
}

// Has to run last, because it overwrites what the copy functions set. Both values are local: with
// a parent, the copy sits at the parent's origin and takes on the parent's scale.
void ApplyAskedPose(engine::GameObject& copy, bool zeroPos, bool oneScale) {
    if (zeroPos) copy.transform().SetLocalPosition(Vector3::zero());
    if (oneScale) copy.transform().SetLocalScale(Vector3::one());
}

bool FarFromAll(Vector3 candidate, const std::vector<Vector3>& points, float minDistance) {
    for (const Vector3& p : points) {
        // The comparison is strict, so a point exactly minDistance away passes. An empty list
        // passes too, which lets the first point be placed.
        if (Vector3::Distance(candidate, p) < minDistance) return false;
    }
    return true;
}

} // namespace

// --- copies and paths ------------------------------------------------------------------------

engine::GameObject* SceneObjectHelper::Instantiate(const std::shared_ptr<const engine::TemplateAsset>& tpl,
                                                   engine::Transform* parent, bool zeroPos, bool oneScale) {
    // Past this line the template has exactly one root, which the index 0 below relies on.
    if (!tpl || tpl->roots().size() != 1) return engine::Instantiate(tpl, parent);  // logs why
    const engine::TemplateNode& root = tpl->nodes()[static_cast<size_t>(tpl->roots()[0])];
    engine::Placement at;
    at.parent = parent ? &parent->gameObject() : nullptr;
    at.position = root.position;
    at.rotation = root.rotation;
    engine::GameObject* copy = engine::Instantiate(*tpl, at);
    if (!copy) return nullptr;
    // The root's stored scale is treated as a world scale: a root of scale 1 under a parent scaled
    // 2 gets local scale 0.5.
    if (parent) copy->transform().SetLocalScale(LocalScaleKeepingWorld(root.scale, *parent));
    ApplyAskedPose(*copy, zeroPos, oneScale);
    return copy;
}

engine::GameObject* SceneObjectHelper::Instantiate(const engine::GameObject& original, engine::Transform* parent,
                                                   bool zeroPos, bool oneScale) {
    // Checked before the transform is read, since a destroyed original has no pose to copy.
    if (!original.IsAlive()) return engine::Instantiate(original, engine::Placement{});  // logs why
    const engine::Transform& t = original.transform();
    engine::Placement at;
    at.parent = parent ? &parent->gameObject() : nullptr;
    at.position = t.position();
    at.rotation = t.rotation();
    const Vector3 worldScale = t.lossyScale();
    engine::GameObject* copy = engine::Instantiate(original, at);
    if (!copy) return nullptr;
    // Without a parent the world scale is still set, because the original may stand under a scaled
    // one: local 1 under a parent scaled 3 gives a free copy of scale 3.
    copy->transform().SetLocalScale(parent ? LocalScaleKeepingWorld(worldScale, *parent) : worldScale);
    ApplyAskedPose(*copy, zeroPos, oneScale);
    return copy;
}

std::string SceneObjectHelper::GetSceneObjectPath(const engine::Transform& transform) {
    return transform.gameObject().GetPath();
}

// Turns a ground position into whole tenths of a unit and drops the height: (1.27, 5, 2.5) becomes
// (12, 25). The scaled values must fit an int.
engine::Vector2Int SceneObjectHelper::ToIntPos(Vector3 pos) {
    // Truncation toward zero, as a cast does: (-0.35) is -3 tenths, not -4.
    return {static_cast<int>(pos.x * 10.f), static_cast<int>(pos.z * 10.f)};
}

std::shared_ptr<const engine::TemplateAsset> SceneObjectHelper::ExtractTemplateFromAssetBundle(
    const std::shared_ptr<const engine::AssetBundle>& bundle) {
    if (!bundle) return nullptr;
    std::vector<std::string> names = bundle->GetAllAssetNames();
    if (names.empty()) {
        engine::Log::Error("Asset bundle '" + bundle->path() + "' holds no assets");
        return nullptr;
    }
    // Only the first listed asset is considered, so a template further down the list is not found.
    // The error below covers both an asset of another kind and a template that fails to load; a
    // null bundle returns null without a log entry.
    auto tpl = bundle->IsTemplate(names.front()) ? bundle->LoadTemplate(names.front()) : nullptr;
    if (!tpl) {
        engine::Log::Error("The first asset of bundle '" + bundle->path() + "' ('" + names.front() +
                           "') is not an object template");
    }
    return tpl;
}

// --- scattering ---------------------------------------------------------------------------------

std::vector<Vector3> SceneObjectHelper::GeneratePoissonStylePositions2(engine::Rect rect, int count,
                                                                      engine::Random& random) {
    // The result holds exactly `count` points, or none for a negative count, since each pass adds
    // one even when the area is crowded.
    const float r = kBigObjectRadius;
    std::vector<Vector3> positions;
    positions.reserve(static_cast<size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        bool found = false;
        Vector3 next;
        // Seven times in ten a new object grows next to one already placed, so big objects
        // cluster like a wood rather than spread evenly.
        if (random.Range(0, 1000) <= 700 && !positions.empty()) {
            Vector3 source = positions[static_cast<size_t>(random.Range(0, static_cast<int>(positions.size())))];
            // Each attempt keeps the same source but starts its sweep at a new random angle, so a
            // repeat can find a gap that the previous angles missed.
            for (int attempt = 0; attempt < kMaxDraws && !found; ++attempt) {
                found = GenerateNewPointFromSourcePoint(source, next, rect, r, positions, kMaxDraws, random);
            }
        }
        // No room around the chosen object: a free point of the rect, never the world origin
        // (which may lie outside the rect and would pile every such object in one place).
        if (!found) next = GenerateNewFreePoint(rect, r, positions, kMaxDraws, random);
        positions.push_back(next);
    }
    return positions;
}

// Builds groups: a centre plus members on a circle of deltaRadiusInGroup around it. Only the
// centres are tested for distance from each other. With count 7 and three members per group, the
// first group gives 4 points and the second is cut off after its centre and 2 members.
std::vector<Vector3> SceneObjectHelper::GeneratePoissonStylePositions(engine::Rect rect, int count, float groupRadius,
                                                                     float deltaRadiusInGroup, int groupCountMin,
                                                                     int groupCountMax, engine::Random& random) {
    std::vector<Vector3> positions;
    std::vector<Vector3> centres;
    const size_t target = static_cast<size_t>(std::max(0, count));
    positions.reserve(target);
    constexpr float kStep = 2.f * std::numbers::pi_v<float> / 5.f;  // 72 degrees
    while (positions.size() < target) {
        Vector3 centre = GenerateNewFreePoint(rect, groupRadius, centres, kMaxDraws, random);
        centres.push_back(centre);
        // The centre itself counts as a position, so every pass adds at least one and the loop
        // ends even when a group has no members.
        positions.push_back(centre);
        // The integer Range leaves out its upper bound, hence the + 1 to make groupCountMax
        // reachable.
        int members = random.Range(groupCountMin, groupCountMax + 1);
        float angle = random.Range(0.f, 2.f * std::numbers::pi_v<float>);
        for (int m = 0; m < members && positions.size() < target; ++m) {
            positions.push_back({centre.x + deltaRadiusInGroup * std::cos(angle), 0.f,
                                 centre.z + deltaRadiusInGroup * std::sin(angle)});
            // Five steps of 72 degrees close the circle, so a sixth member would land on the
            // first; groupCountMax should stay at 5 or below.
            angle += kStep;
        }
    }
    return positions;
}

Vector3 SceneObjectHelper::GenerateNewFreePoint(engine::Rect rect, float objRadius,
                                                const std::vector<Vector3>& existsObjects, int maxCountIterations,
                                                engine::Random& random) {
    const float half = objRadius / 2.f;
    Vector3 candidate;
    // At least one draw is made, so a candidate inside the rect comes back even for a limit of 0.
    const int draws = std::max(1, maxCountIterations);
    for (int i = 0; i < draws; ++i) {
        // With a rect from 0 to 10 and objRadius 2, x is drawn between 1 and 9, and the test below
        // asks for 4 units to each existing point. The rect should be at least objRadius wide and
        // deep, or the bounds change places.
        candidate = {random.Range(rect.x + half, rect.x + rect.width - half), 0.f,
                     random.Range(rect.y + half, rect.y + rect.height - half)};
        if (FarFromAll(candidate, existsObjects, 2.f * objRadius)) break;
    }
    // When no draw was free, this is the last one tried, so callers get a point that may be too
    // close to others.
    return candidate;
}

// Walks once around the circle of radius 2 * objRadius about `p`, in 36 steps of 10 degrees from a
// random start, and takes the first place that fits. On failure `ret` is zero and must not be used
// as a position.
bool SceneObjectHelper::GenerateNewPointFromSourcePoint(Vector3 p, Vector3& ret, engine::Rect rect, float objRadius,
                                                        const std::vector<Vector3>& existsObjects,
                                                        int /*maxCountIterations*/, engine::Random& random) {
    ret = Vector3::zero();
    const int start = random.Range(0, 360);
    const float half = objRadius / 2.f;
    for (int step = 0; step < 36; ++step) {
        const float a = static_cast<float>(start + step * 10) * engine::Mathf::Deg2Rad;
        Vector3 candidate{p.x + 2.f * objRadius * std::cos(a), 0.f, p.z + 2.f * objRadius * std::sin(a)};
        // Half the radius must fit inside the rect on every side. For a rect from 0 to 10,
        // objRadius 2 and p.x = 5, angle 0 gives x = 9, whose margin reaches exactly 10 and still
        // passes.
        if (candidate.x - half < rect.x || candidate.z - half < rect.y || candidate.x + half > rect.x + rect.width ||
            candidate.z + half > rect.y + rect.height) {
            continue;
        }
        if (!FarFromAll(candidate, existsObjects, 2.f * objRadius)) continue;
        ret = candidate;
        return true;
    }
    return false;
}

// --- screen rectangles ---------------------------------------------------------------------------

engine::Rect SceneObjectHelper::GetWorldScreenCoordinates(const engine::RectTransform& uiElement) {
    Vector3 corners[4];
    uiElement.GetWorldCorners(corners);
    // Corner 0 is the origin and corner 2 the one diagonally opposite; depth is dropped. For a
    // rotated element this spans the diagonal, not the full bounding box.
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

engine::RectInt SceneObjectHelper::GetScreenCoordinates(const engine::RectTransform& uiElement,
                                                        const engine::Camera* camera) {
    // A null camera means the main one; if there is none either, the result is an empty rect.
    if (!camera) camera = engine::Camera::main();
    if (!camera) return {};
    engine::Rect world = GetWorldScreenCoordinates(uiElement);
    Vector3 a = camera->WorldToScreenPoint({world.x, world.y, 0.f});
    Vector3 b = camera->WorldToScreenPoint({world.x + world.width, world.y + world.height, 0.f});
    // Sizes are subtracted first and truncated afterwards: corners at x 10.6 and 20.4 give x 10
    // and width 9.
    return {static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x - a.x), static_cast<int>(b.y - a.y)};
}

bool SceneObjectHelper::PointInScreenView(const engine::RectTransform& uiElement) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    engine::Rect world = GetWorldScreenCoordinates(uiElement);
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // Points exactly on the screen's border count as visible; one of the two opposite corners
    // tested below is enough.
    auto onScreen = [&](Vector3 s) { return s.x >= 0.f && s.x <= w && s.y >= 0.f && s.y <= h; };
    return onScreen(camera->WorldToScreenPoint({world.x, world.y, 0.f})) ||
           onScreen(camera->WorldToScreenPoint({world.x + world.width, world.y + world.height, 0.f}));
}

void SceneObjectHelper::SetScaleForMaxWH(engine::RectTransform& uiElement, float maxW, float maxH) {
    engine::Rect r = uiElement.rect();
    if (r.width == 0.f || r.height == 0.f) {
        engine::Log::Error("Cannot fit '" + uiElement.gameObject().GetName() + "' into " + std::to_string(maxW) +
                           "x" + std::to_string(maxH) + ": it has no size");
        return;
    }
    // The smaller ratio keeps the proportions within both limits: 200 x 100 into 100 x 100 gives
    // 0.5. A smaller element is enlarged, 50 x 50 into 100 x 200 giving 2. The result replaces the
    // former local scale.
    const float s = std::min(maxW / r.width, maxH / r.height);
    uiElement.SetLocalScale({s, s, 1.f});
}

void SceneObjectHelper::SetXForTransform(engine::Transform& transform, float x) {
    // Works on the world position, so y and z stay where they are in the world whatever the
    // parent's pose.
    Vector3 p = transform.position();
    p.x = x;
    transform.SetPosition(p);
}

} // namespace game
