#pragma once
#include "core/IUISystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

class GameFader;

// The fader of the scene, and no popups yet.
// A stand-in: the service's own class replaces it in the scene and in RegisterGameComponents,
// and this file goes.
class StandInUISystem : public engine::Component, public IUISystem {
public:
    GameFader* Fader() const override;
    void SetupLayersFor(engine::GameObject& /*root*/) override {}
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<GameFader> _fader;
};

} // namespace game
