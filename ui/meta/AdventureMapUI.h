#pragma once
#include <string>
#include <vector>

#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "map/IAdventureMapUI.h"
#include "map/MapServices.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace game {

class ObjectSelectorAdventureMap;
class ScreenPointer;
class ScreenPointerController;

// A screen-edge pointer of the map screen: its template, and the map object it points at, named
// by its path under the open map (the screen stands in the main scene, the map comes as a
// template when it opens).
struct MapScreenPointerInfo {
    engine::Ref<ScreenPointer> pointerTemplate;  // "ScreenPointer" in the screen's data
    std::string target;                          // "Target"

    void Reflect(engine::Fields& f);
};

// The map's head-up display: set the camp where the van stands, the castle, and the count of the
// map's chests found. The map's controller sets it up each time the map opens and holds the camp
// button while the van drives.
class AdventureMapUI : public engine::Component, public IAdventureMapUI {
public:
    // IAdventureMapUI
    void Setup(CameraController2* camController) override;
    void SetCampButtonActive(bool active) override;
    void OnCastleButton() override;
    engine::Event<>& OnCampButtonPressed() override { return _onCampButtonPressed; }
    engine::Event<>& OnPvPButtonPressed() override { return _onPvPButtonPressed; }

    // buttons
    void OnCampButton();
    // A scan for an opponent while one is left; otherwise says the scans are coming back.
    void OnButtonPressedPvPFindOpponent();
    void OnButtonPressedRatings();
    void UpdateButtonStates();
    // The time until the next scan comes back; a time already past leaves the text as it is.
    void UpdatePvPTimer();
    engine::GameObject* SetHighlightPvPButtonActive(bool isActive);
    // The camp button's highlight on or off; the button's object, null without a highlight.
    engine::GameObject* SetHighlightCampButtonActive(bool isActive);
    // The camp button's object, for a quest that raises it above the hint dim; null without one.
    engine::GameObject* CampButtonObject() const;

    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(engine::Fields& f) override;

private:
    void UpdateChests();
    void UpdatePvPButton();
    void AddMapScreenPointers();
    void RemoveMapScreenPointers();

    MapServices _services;
    engine::Event<> _onCampButtonPressed;
    engine::Event<> _onPvPButtonPressed;
    engine::Ref<ObjectSelectorAdventureMap> _objectSelectorMap;
    engine::Ref<CameraController2> _cameraController;
    engine::Ref<engine::Button> _campButton;
    engine::Ref<engine::GameObject> _castleButton;
    engine::Ref<engine::Image> _chestsLineFilled;
    engine::Ref<engine::Text> _chestsText;
    engine::Ref<engine::GameObject> _pvpFindOpponentButton;
    engine::Ref<engine::GameObject> _highlightButtonPvP;
    engine::Ref<engine::GameObject> _highlightButtonCamp;
    engine::Ref<engine::Text> pvpFindCounts;
    engine::Ref<engine::Text> pvpTimer;
    std::vector<engine::Ref<engine::Image>> pvpButtonImages;
    std::vector<MapScreenPointerInfo> _mapScreenPointers;
    engine::Ref<ScreenPointerController> _screenPointerController;
    std::vector<engine::Ref<engine::Transform>> _pointedTargets;
    engine::Disposable _disp;
    int _prevStatus = 1;  // Disabled: a first Disabled leaves the button as the template has it
};

} // namespace game
