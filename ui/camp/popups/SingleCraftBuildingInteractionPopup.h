#pragma once
#include <string>

#include "engine/rx/Event.h"
#include "ui/camp/popups/BuildingPopup.h"

namespace game {

class CraftRecipe;
class ObjectInteractionPopup;

// The one-tap bubble of a building that makes one fixed recipe: a tap reports the recipe (the camp
// checks and makes the order) and the bubble goes. It leaves the camera alone, and goes when the
// player's selection is dropped.
class SingleCraftBuildingInteractionPopup : public BuildingPopup {
public:
    static constexpr float kDefaultInteractionSize = 90.f;

    engine::Event<const CraftRecipe*> OnCraftSelected;

    // set-up: no camera focus, so `useNewFocus` changes nothing
    void Setup(IBuilding* building, bool useNewFocus) override;
    using BuildingPopup::Setup;
    // Only the object goes: nothing to report and no camera to give back.
    void OnPressedClosePopup() override;
    void SetHighlightActive(bool active);
    const CraftRecipe* Recipe() const;

    // the inner bubble's tap
    void OnClicked();

    // engine
    void Reflect(engine::Fields& f) override;

private:
    std::string _craftRecipe;  // the recipe's id, set in the template
    engine::Ref<ObjectInteractionPopup> _interactionPopup;
    float _interactionSize = kDefaultInteractionSize;
    bool _closed = false;
};

} // namespace game
