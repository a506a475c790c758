#pragma once
#include <string>

namespace game {

class BasePopup;
class ICharacterView;
enum class CraftingType;

// The working look of a building's current level (a saw that moves, sparks that fly): a
// crafter's every stroke restarts it.
class IBuildingAction {
public:
    virtual ~IBuildingAction() = default;
    virtual void DoAction() = 0;
};

// What the factory and the characters who work at it need of a camp building's scene component.
class IBuildingView {
public:
    virtual ~IBuildingView() = default;

    // placing (the factory)
    // The construction-progress bubble over the building, or none.
    virtual void SetBuildingProcessPopup(BasePopup* popup) = 0;
    virtual void Setup(int bLevel, bool isBuilt, const std::string& bId) = 0;

    // construction and upgrade (the builder)
    virtual BasePopup* BuildingProcessPopup() const = 0;
    virtual void SetBuildingProcessVfxVisible(bool visible) = 0;
    virtual void SetBuildingProcessView(bool visible, bool withVfx) = 0;
    virtual void SetBuilt(bool isBuilt) = 0;
    // Shows the next level; nothing at the last level.
    virtual void Upgrade(bool withUpgradeEffect) = 0;

    // crafting (the crafter)
    virtual game::CraftingType CraftingType() const = 0;
    // Whether the player may move the building; a building is held in place while it works.
    virtual bool IsEnabledToMove() const = 0;
    virtual void SetIsEnabledToMove(bool enabled) = 0;
    // The working look on or off, with the prop the working look hands the character.
    virtual void SetCraftActionActive(ICharacterView* character, bool active) = 0;
    // The current level's working look; none when the level has none.
    virtual IBuildingAction* BuildingCraftAction() = 0;
};

} // namespace game
