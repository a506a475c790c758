#pragma once
#include <string>

namespace game {

class BasePopup;

// What the factory needs of a camp building's scene component when it places a new building.
class IBuildingView {
public:
    virtual ~IBuildingView() = default;

    // The construction-progress bubble over the building, or none.
    virtual void SetBuildingProcessPopup(BasePopup* popup) = 0;
    virtual void Setup(int bLevel, bool isBuilt, const std::string& bId) = 0;
};

} // namespace game
