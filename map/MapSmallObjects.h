#pragma once
#include "engine/math/Vector.h"
#include "engine/physics/ITriggerListener.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "map/MapServices.h"

namespace game {

class ICharacterStatusPopup;

// The small objects that live on the map beside the controller, the map and the van.

// A "wounded" bubble over the van while anyone in the group is wounded; a tap on it sets the camp
// focused on the wounded (the map controller listens to OnMyPressed).
class StatusPopupController : public engine::Component {
public:
    static constexpr double kFirstCheckSeconds = 0.5;
    engine::Event<> OnMyPressed;

    void UpdateStatusUI();
    void ShowWoundedStatusOnVan();
    void ClearSomeUI();
    bool BubbleShown() const { return _vanStatusPopup != nullptr; }

    void SetServices(const MapServices& services) { _services = services; }
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    MapServices _services;
    ICharacterStatusPopup* _vanStatusPopup = nullptr;
    engine::Ref<engine::Component> _bubble;  // the bubble's component, to know when it is gone
    engine::Disposable disp;
};

// An exit of the map: the van driving into it moves the game on to the next map, once per entry.
class MapOpenerTrigger : public engine::Component, public engine::ITriggerListener {
public:
    void OpenMap();
    bool PlayerEntered() const { return _isPlayerEntered; }

    void OnTriggerEnter(engine::Collider& other) override { Entered(other); }
    void OnTriggerStay(engine::Collider& other) override { Entered(other); }
    void OnTriggerExit(engine::Collider& other) override;
    void SetServices(const MapServices& services) { _services = services; }
    void Reflect(engine::Fields& f) override;

private:
    void Entered(engine::Collider& other);
    MapServices _services;
    int _adventureMapIndex = 0;  // set in the scene; the next map is always the one after the saved
    bool _isPlayerEntered = false;
};

// Where the castle is on the screen, as the offset from the screen's centre in pixels; read by the
// quest that waits for the player to look at the castle.
class CastleView : public engine::Component {
public:
    engine::Vector3 CastlePositionOnTheScreen() const { return _castlePosOnTheScreen; }
    void OnFixedUpdate() override;

private:
    engine::Vector3 _castlePosOnTheScreen;
};

} // namespace game
