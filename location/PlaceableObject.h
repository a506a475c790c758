#pragma once
#include <array>
#include <vector>

#include "core/IPlaceableObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/physics/ITriggerListener.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
class GameObject;
class MeshRenderer;
class Transform;
} // namespace engine

namespace game {

class BuildingView;
class PlaceableCell;
class ResourceView;

// The ghost of a building while it is placed or moved: the building drawn in the ghost colour,
// tinted by whether it may be put down, following the finger in whole cells, with one trigger
// cell per footprint cell. Small resources that may be cleared away are hidden under it and never
// block it; anything else it touches does, and so does ground the grid will not give it.
class PlaceableObject : public engine::Component, public IPlaceableObject, public engine::ITriggerListener {
public:
    // IPlaceableObject
    bool IsPlaced() const override { return _isPlaced; }
    bool CanBePlaced() const override;
    engine::Vector3Int Size() const override { return _sizeInTiles; }
    engine::Vector3 GetStartPosition() const override;
    std::vector<PlaceableCell*> PlaceableCells() const override;
    engine::Vector3 CellSnapOffset() override;
    engine::Event<bool>& OnBecamePlaceable() override { return _onBecamePlaceable; }
    void Setup() override;
    void SetupForBuildingMove(BuildingView& building, engine::Color ghostMaterial, engine::Color correctColor,
                              engine::Color incorrectColor) override;
    void SetSize(engine::Vector3Int size) override { _sizeInTiles = size; }
    void Place() override;
    void Cancel() override;
    void OnStartDrag(engine::Vector3 worldPosition) override;
    void OnDrag(engine::Vector3 worldPosition) override;

    // Raised when the ghost is put down.
    engine::Event<> OnPlaced;
    // Raises OnPlaced only.
    void SetPlaced() { OnPlaced.Invoke(); }
    // A ghost added at run time brings its drag handler and a kinematic body, and its collider
    // becomes a trigger.
    void SetupRequiredComponents();

    // From the grid's repaint: some footprint cell lies outside the grid or on held cells.
    void SetGroundBlocked(bool blocked);
    bool GroundBlocked() const { return _groundBlocked; }
    // What blocks the ghost now, and what it hides.
    size_t IntersectionsCount() const { return _intersections.size(); }
    size_t HiddenResourcesCount() const { return _intersectedResources.size(); }

    // engine::ITriggerListener
    void OnTriggerEnter(engine::Collider& other) override { Touch(other, true); }
    void OnTriggerStay(engine::Collider& other) override { Touch(other, false); }
    void OnTriggerExit(engine::Collider& other) override;

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

protected:
    // What the two kinds of ghost do differently.
    virtual void TakeOriginalMaterials();
    virtual void RestoreOriginalMaterials();
    virtual void SetRenderersMaterial(engine::Color material);
    // The renderers wearing the ghost look.
    virtual std::vector<engine::MeshRenderer*> GhostRenderers() const;
    // A new building's ghost also drops blockers that are gone and hears of removed resources.
    virtual bool WatchesBlockers() const { return true; }
    void SetCorrect(bool correct);
    void SetupPlaceableCells();
    void GetColliderVertexPositionsLocal();
    void ShowUnderlays(bool show);
    engine::MeshRenderer* FirstRenderer() const;
    // Common to both set-ups up to the materials.
    void SetupGhostLook();

    engine::Vector3Int _sizeInTiles{1, 1, 1};
    engine::Ref<engine::GameObject> _renderersRoot;
    engine::Color _ghostMaterial{1.f, 1.f, 1.f, 0.6f};
    engine::Color _correctColor{0.45f, 0.95f, 0.50f, 0.6f};
    engine::Color _incorrectColor{0.95f, 0.35f, 0.30f, 0.6f};
    engine::Ref<PlaceableCell> _placeableCellPrefab;
    engine::Ref<engine::GameObject> _underlayRoot;
    std::vector<engine::Color> _originalMaterials;
    std::array<engine::Vector3, 4> _vertices{};
    bool _hasVertices = false;

private:
    struct Contact {
        engine::Ref<engine::Collider> collider;
        int touches = 0;   // how many of the ghost's own colliders touch it
    };
    struct HiddenResource {
        engine::Ref<ResourceView> resource;
        int touches = 0;
    };

    void Touch(engine::Collider& other, bool entered);
    void RemoveIntersection(const engine::Collider* collider);
    // After any change of what blocks the ghost: a change between free and blocked recolours it
    // and is announced.
    void UpdatePlaceable();
    // Every 0.5 s: blockers that are gone no longer block.
    void UpdateCells();
    void OnDestroyResourceHandler(ResourceView* res);
    static engine::Task<void> ReDragAfterResourceGone(engine::Ref<PlaceableObject> self);
    static bool IsIgnored(const engine::Collider& other);

    engine::Event<bool> _onBecamePlaceable;
    bool _isPlaced = false;
    engine::Vector3 _offset;
    std::vector<Contact> _intersections;
    std::vector<HiddenResource> _intersectedResources;
    engine::Vector3 _cellSnapOffset{1.f, 1.f, 1.f};   // (1, 1, 1): not computed yet
    std::vector<engine::Ref<PlaceableCell>> _placeableCells;
    bool _groundBlocked = false;
    bool _wasPlaceable = true;
    engine::Disposable disp;    // the removed-resource message; the pruning is a named call
};

} // namespace game
